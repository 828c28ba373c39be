/*
 * Defines the table of common node properties: paint, transform, interaction and accessibility.
 * Each row pairs a parser with a reader. The parser validates a Python value and queues a NodeEdit
 * closure; the reader turns the node's current value back into Python. parse_common and
 * read_common find rows through a hash map built on first use. Parsing only validates and captures
 * values, and the captured edits run later, when the batch is applied. Animated paint fields are
 * written through set() and read through current(). read_common also answers the read-only names
 * kind, focused and layer_placement.
 */
#include "engine_py/props/common.h"

#include <array>
#include <cmath>
#include <unordered_map>

#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

using namespace values;
using core::Node;

// A role is stored as its index here plus one, with 0 kept for no role: "button" is stored as 1,
// "none" as 23, and None as 0.
constexpr std::array<std::string_view, 23> role_names = {
    "button",  "checkbox", "radio", "switch",   "slider",   "progressbar", "link",      "textbox",
    "tab",     "tablist",  "tabpanel", "menu",  "menuitem", "dialog",      "alert",     "list",
    "listitem", "tree",    "treeitem", "heading", "img",    "group",       "none"};
// A live region is stored as its index here cast to LiveRegion: "off" is 0, "polite" 1 and
// "assertive" 2.
constexpr std::array<std::string_view, 3> live_names = {"off", "polite", "assertive"};

// Phrases that complete the error messages fail raises for these properties.
constexpr std::string_view region_phrase = "\"drag\", \"none\", or None";
constexpr std::string_view value_phrase = "a str, a number, or None";
constexpr std::string_view shadows_phrase = "a list of (color, offset_x, offset_y, blur, spread) tuples, blur non-negative";
constexpr std::string_view corner_radius_phrase =
    "a non-negative number or a (top_left, top_right, bottom_right, bottom_left) tuple";

}  // namespace

core::Shadows read_shadows(std::string_view name, nb::handle value) {
    const auto items = to_items(value);
    // Fails when to_items gives no items.
    if (!items) fail(name, shadows_phrase);
    core::Shadows shadows;
    shadows.reserve(items->size());
    for (const nb::object& entry : *items) {
        // Each entry must be a tuple of exactly five items; a list of five is refused.
        if (!PyTuple_Check(entry.ptr()) || PyTuple_GET_SIZE(entry.ptr()) != 5) fail(name, shadows_phrase);
        const auto color = to_color(PyTuple_GET_ITEM(entry.ptr(), 0));
        double numbers[4];
        for (Py_ssize_t k = 0; k < 4; ++k) {
            // numbers holds offset_x, offset_y, blur and spread in that order, and each must be
            // finite.
            const auto number = to_double(PyTuple_GET_ITEM(entry.ptr(), k + 1), false);
            if (!number || !std::isfinite(*number)) fail(name, shadows_phrase);
            numbers[k] = *number;
        }
        // Only blur must be non-negative: (c, 2, 3, 4, -1) is accepted with a spread of -1, while
        // (c, 2, 3, -4, 0) fails.
        if (!color || numbers[2] < 0.0) fail(name, shadows_phrase);
        shadows.push_back(core::Shadow{*color, numbers[0], numbers[1], numbers[2], numbers[3]});
    }
    return shadows;
}

nb::object shadows_to_py(const core::Shadows& shadows) {
    nb::list list;
    for (const core::Shadow& s : shadows) {
        list.append(nb::make_tuple(color_to_py(s.color), s.offset_x, s.offset_y, s.blur, s.spread));
    }
    return list;
}

std::variant<double, core::CornerRadii> read_corner_radius_value(std::string_view name, nb::handle value) {
    // A tuple gives per-corner radii in the order top_left, top_right, bottom_right, bottom_left;
    // any other value must be a single number.
    if (PyTuple_Check(value.ptr())) {
        if (PyTuple_GET_SIZE(value.ptr()) != 4) fail(name, corner_radius_phrase);
        double radii[4];
        for (Py_ssize_t i = 0; i < 4; ++i) {
            const auto number = to_double(PyTuple_GET_ITEM(value.ptr(), i));
            // Each corner must be finite and non-negative, as in the single form: (8, 8, 0, 0) is
            // accepted, while (8, -1, 0, 0) fails.
            if (!number || !std::isfinite(*number) || *number < 0.0) fail(name, corner_radius_phrase);
            radii[i] = *number;
        }
        return core::CornerRadii{radii[0], radii[1], radii[2], radii[3]};
    }
    const auto number = to_double(value);
    if (!number || !std::isfinite(*number) || *number < 0.0) fail(name, corner_radius_phrase);
    return *number;
}

nb::object corner_radii_to_py(const core::CornerRadii& r) {
    return nb::make_tuple(r.top_left, r.top_right, r.bottom_right, r.bottom_left);
}

namespace {

template <typename Apply>
void edit(Changes& out, Apply&& apply) {
    // Queues a closure on the node; nothing changes until the batch is applied.
    out.push_back(NodeEdit{std::forward<Apply>(apply)});
}

// An absent value reads back as None, so None round-trips through the optional fields.
nb::object optional_float(const std::optional<double>& value) { return value ? nb::object(nb::float_(*value)) : nb::none(); }
nb::object optional_bool(const std::optional<bool>& value) { return value ? nb::object(nb::bool_(*value)) : nb::none(); }

// A bool or None, for the tri-state accessibility flags.
std::optional<bool> read_optional_bool(std::string_view name, nb::handle value) {
    if (value.is_none()) return std::nullopt;
    if (!is_bool(value)) fail(name, "a bool or None");
    // Once the value is known to be a bool, identity with Py_True gives its value.
    return value.ptr() == Py_True;
}

void parse_corner_radius(std::string_view name, nb::handle value, Changes& out) {
    const auto parsed = read_corner_radius_value(name, value);
    if (const auto* corners = std::get_if<core::CornerRadii>(&parsed)) {
        edit(out, [corners = *corners](Node& n) {
            // A tuple updates the existing per-corner radii through set, or creates them when the
            // node has none.
            if (n.paint.corner_radii) {
                n.paint.corner_radii->set(corners);
            } else {
                n.paint.corner_radii.emplace(corners);
            }
        });
        return;
    }
    edit(out, [radius = std::get<double>(parsed)](Node& n) {
        // A single number sets the uniform radius and drops any per-corner radii, so later reads
        // report the number.
        n.paint.corner_radius.set(radius);
        n.paint.corner_radii.reset();
    });
}

nb::object read_corner_radius(const Node& n) {
    // Per-corner radii take precedence when present; otherwise the uniform radius is read.
    if (!n.paint.corner_radii) return nb::float_(n.paint.corner_radius.current());
    return corner_radii_to_py(n.paint.corner_radii->current());
}

void parse_fill(std::string_view name, nb::handle value, Changes& out) {
    edit(out, [color = read_color(name, value)](Node& n) {
        // On a text input, fill means the field's text color rather than the node's paint fill,
        // and read_fill mirrors this.
        if (auto* input = std::get_if<core::TextInputKind>(&n.kind)) {
            input->field.text_color.set(color);
        } else {
            n.paint.fill.set(color);
        }
    });
}

nb::object read_fill(const Node& n) {
    if (const auto* input = std::get_if<core::TextInputKind>(&n.kind)) return color_to_py(input->field.text_color.current());
    return color_to_py(n.paint.fill.current());
}

void parse_value(std::string_view name, nb::handle value, Changes& out) {
    using AccessValue = decltype(core::AccessNodeData::value);
    AccessValue parsed;
    if (value.is_none()) {
        parsed = std::monostate{};
    } else if (const auto text = to_str(value)) {
        parsed = std::string(*text);
    } else {
        const auto number = to_double(value, false);
        if (!number || !std::isfinite(*number)) fail(name, value_phrase);
        parsed = *number;
    }
    edit(out, [parsed = std::move(parsed)](Node& n) { n.access.value = parsed; });
}

nb::object read_value(const Node& n) {
    // A monostate value reads back as None.
    if (const auto* number = std::get_if<double>(&n.access.value)) return nb::float_(*number);
    if (const auto* text = std::get_if<std::string>(&n.access.value)) return str_to_py(*text);
    return nb::none();
}

void parse_window_region(std::string_view name, nb::handle value, Changes& out) {
    std::optional<core::WindowRegion> region;
    if (!value.is_none()) {
        const auto text = to_str(value);
        // Any other string fails, and so does a value that is not a str.
        if (text == "drag") {
            region = core::WindowRegion::drag;
        } else if (text == "none") {
            region = core::WindowRegion::none;
        } else {
            fail(name, region_phrase);
        }
    }
    // None clears the region, which then reads back as None, distinct from the string "none".
    edit(out, [region](Node& n) { n.window_region = region; });
}

nb::object read_window_region(const Node& n) {
    if (!n.window_region) return nb::none();
    return str_to_py(*n.window_region == core::WindowRegion::drag ? "drag" : "none");
}

using Parse = void (*)(std::string_view name, nb::handle value, Changes& out);
using Read = nb::object (*)(const Node& node);

// One row of the table; its parser receives the row's name, so the parser's errors use that name.
struct CommonProperty {
    std::string_view name;
    Parse parse;
    Read read;
};

// An animated paint number with the value form `Form`.
template <core::Animated<double> core::PaintProperties::*Field, double (*Form)(std::string_view, nb::handle)>
constexpr CommonProperty paint_number(std::string_view name) {
    return {name,
            [](std::string_view n, nb::handle v, Changes& out) {
                edit(out, [x = Form(n, v)](Node& node) { (node.paint.*Field).set(x); });
            },
            [](const Node& node) -> nb::object { return nb::float_((node.paint.*Field).current()); }};
}

double plain_number(std::string_view name, nb::handle value) { return read_number(name, value); }
double non_negative(std::string_view name, nb::handle value) { return read_non_negative(name, value); }

template <std::optional<double> core::AccessNodeData::*Field>
constexpr CommonProperty access_number(std::string_view name) {
    return {name,
            [](std::string_view n, nb::handle v, Changes& out) {
                // The optional number is assigned to the field directly, not through an animation.
                edit(out, [x = read_optional_number(n, v)](Node& node) { node.access.*Field = x; });
            },
            [](const Node& node) { return optional_float(node.access.*Field); }};
}

template <std::optional<bool> core::AccessNodeData::*Field>
constexpr CommonProperty access_state(std::string_view name) {
    return {name,
            [](std::string_view n, nb::handle v, Changes& out) {
                // Takes a bool or None as the tri-state value; None clears the field.
                edit(out, [x = read_optional_bool(n, v)](Node& node) { node.access.*Field = x; });
            },
            [](const Node& node) { return optional_bool(node.access.*Field); }};
}

template <bool core::AccessNodeData::*Field>
constexpr CommonProperty access_flag(std::string_view name) {
    return {name,
            [](std::string_view n, nb::handle v, Changes& out) {
                edit(out, [x = read_bool(n, v)](Node& node) { node.access.*Field = x; });
            },
            [](const Node& node) -> nb::object { return nb::bool_(node.access.*Field); }};
}

template <bool Node::*Field>
constexpr CommonProperty node_flag(std::string_view name) {
    return {name,
            [](std::string_view n, nb::handle v, Changes& out) {
                edit(out, [x = read_bool(n, v)](Node& node) { node.*Field = x; });
            },
            [](const Node& node) -> nb::object { return nb::bool_(node.*Field); }};
}

// Rows are reached only through find_common, so their order matters only when two rows share a
// name.
const CommonProperty common_properties[] = {
    {"visible",
     [](std::string_view n, nb::handle v, Changes& out) {
         const bool visible = read_bool(n, v);
         edit(out, [visible](Node& node) { node.visible = visible; });
         // visible makes two changes: it sets the node flag, and it queues a layout edit that sets
         // display to flex or none.
         out.push_back(node_layout::LayoutEdit{
             [visible](core::layout::LayoutStyle& style) { node_layout::apply_visible(style, visible); }});
     },
     [](const Node& node) -> nb::object { return nb::bool_(node.visible); }},
    {"z_index",
     [](std::string_view n, nb::handle v, Changes& out) {
         edit(out, [z = read_int(n, v, false)](Node& node) { node.z_index = z; });
     },
     [](const Node& node) -> nb::object { return nb::int_(node.z_index); }},
    {"clip_children",
     [](std::string_view n, nb::handle v, Changes& out) {
         edit(out, [x = read_bool(n, v)](Node& node) { node.paint.clip_children = x; });
     },
     [](const Node& node) -> nb::object { return nb::bool_(node.paint.clip_children); }},
    paint_number<&core::PaintProperties::translate_x, plain_number>("translate_x"),
    paint_number<&core::PaintProperties::translate_y, plain_number>("translate_y"),
    paint_number<&core::PaintProperties::scale, non_negative>("scale"),
    paint_number<&core::PaintProperties::rotation_deg, plain_number>("rotation_deg"),
    {"fill", parse_fill, read_fill},
    {"stroke_color",
     [](std::string_view n, nb::handle v, Changes& out) {
         edit(out, [c = read_color(n, v)](Node& node) { node.paint.stroke_color.set(c); });
     },
     [](const Node& node) { return color_to_py(node.paint.stroke_color.current()); }},
    paint_number<&core::PaintProperties::stroke_width, non_negative>("stroke_width"),
    paint_number<&core::PaintProperties::opacity, read_fraction>("opacity"),
    {"corner_radius", parse_corner_radius, read_corner_radius},
    {"shadows",
     [](std::string_view n, nb::handle v, Changes& out) {
         edit(out, [s = read_shadows(n, v)](Node& node) { node.paint.shadows.set(s); });
     },
     [](const Node& node) { return shadows_to_py(node.paint.shadows.current()); }},
    {"role",
     [](std::string_view n, nb::handle v, Changes& out) {
         const auto index = read_optional_keyword(n, v, role_names);
         // Example: "button" has index 0 and is stored as 1; None is stored as 0.
         edit(out, [role = uint8_t(index ? *index + 1 : 0)](Node& node) { node.access.role = role; });
     },
     [](const Node& node) {
         // The stored value minus one indexes role_names again, and a stored 0 reads back as None.
         return node.access.role ? word_to_py(role_names, node.access.role - 1) : nb::none();
     }},
    {"label",
     [](std::string_view n, nb::handle v, Changes& out) {
         edit(out, [label = read_optional_str(n, v)](Node& node) { node.access.label = label; });
     },
     [](const Node& node) { return node.access.label ? str_to_py(*node.access.label) : nb::none(); }},
    {"value", parse_value, read_value},
    access_number<&core::AccessNodeData::value_min>("value_min"),
    access_number<&core::AccessNodeData::value_max>("value_max"),
    access_number<&core::AccessNodeData::value_step>("value_step"),
    access_state<&core::AccessNodeData::checked>("checked"),
    access_state<&core::AccessNodeData::selected>("selected"),
    access_state<&core::AccessNodeData::expanded>("expanded"),
    access_flag<&core::AccessNodeData::disabled>("disabled"),
    {"level",
     [](std::string_view n, nb::handle v, Changes& out) {
         edit(out, [level = read_positive_optional_int(n, v)](Node& node) { node.access.level = level; });
     },
     [](const Node& node) { return node.access.level ? nb::object(nb::int_(*node.access.level)) : nb::none(); }},
    {"live",
     [](std::string_view n, nb::handle v, Changes& out) {
         const auto index = read_optional_keyword(n, v, live_names);
         std::optional<core::LiveRegion> live;
         // None leaves live empty, which clears the region.
         if (index) live = core::LiveRegion(*index);
         edit(out, [live](Node& node) { node.access.live = live; });
     },
     [](const Node& node) {
         return node.access.live ? word_to_py(live_names, size_t(*node.access.live)) : nb::none();
     }},
    access_flag<&core::AccessNodeData::a11y_hidden>("a11y_hidden"),
    {"focusable",
     [](std::string_view n, nb::handle v, Changes& out) {
         edit(out, [x = read_bool(n, v)](Node& node) { node.access.focusable = x; });
     },
     [](const Node& node) -> nb::object { return nb::bool_(node.access.is_focusable()); }},
    {"tab_index",
     [](std::string_view n, nb::handle v, Changes& out) {
         edit(out, [x = read_int(n, v)](Node& node) { node.access.tab_index = x; });
     },
     [](const Node& node) -> nb::object { return nb::int_(node.access.tab_index); }},
    {"cursor",
     [](std::string_view n, nb::handle v, Changes& out) {
         const auto index = read_optional_keyword(n, v, core::cursor_names());
         std::optional<core::Cursor> cursor;
         // The keyword's index in cursor_names is taken as the Cursor value.
         if (index) cursor = core::Cursor(*index);
         edit(out, [cursor](Node& node) { node.cursor = cursor; });
     },
     [](const Node& node) { return node.cursor ? str_to_py(core::cursor_name(*node.cursor)) : nb::none(); }},
    node_flag<&Node::hit_testable>("hit_testable"),
    {"window_region", parse_window_region, read_window_region},
};

const CommonProperty* find_common(std::string_view name) {
    // Built once, on first use. Its keys view the names in the static table, which outlive the
    // map.
    static const auto table = [] {
        std::unordered_map<std::string_view, const CommonProperty*> map;
        // emplace keeps the first row when a name repeats.
        for (const CommonProperty& property : common_properties) map.emplace(property.name, &property);
        return map;
    }();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

nb::object read_layer_placement(const core::Tree& tree, const Node& node) {
    const core::OverlayMeta* meta = tree.overlay_meta(node.id);
    // Only an overlay with an anchor and a resolved placement has a placement; every other node
    // reads None.
    if (!meta || !meta->anchor || !meta->resolved_placement) return nb::none();
    return str_to_py(core::placement_name(*meta->resolved_placement));
}

}  // namespace

bool parse_common(std::string_view name, nb::handle value, const Node&, Changes& out) {
    const CommonProperty* property = find_common(name);
    // Returns false for a name outside the table; a bad value raises inside the parser.
    if (!property) return false;
    property->parse(property->name, value, out);
    return true;
}

std::optional<nb::object> read_common(std::string_view name, const core::Tree& tree, const Node& node) {
    // Table names are checked before the read-only names kind, focused and layer_placement.
    if (const CommonProperty* property = find_common(name)) return property->read(node);
    if (name == "kind") return str_to_py(core::kind_name(node.kind));
    // True only when focus is held and it is held by this node.
    if (name == "focused") return nb::bool_(tree.focused == node.id);
    if (name == "layer_placement") return read_layer_placement(tree, node);
    return std::nullopt;
}

}  // namespace zal::py::node_props
