/*
 * Maps each animatable node property name to a row of three functions. The first validates a
 * Python target into a deferred start action, the second reads the current or target value back as
 * a Python object, and the third stops the animation. Most rows come from the single template, for
 * properties backed by one Animated<T> field. corner_radius has hand-written functions because it
 * switches between a uniform radius and per-corner radii. The public entry points look the name up
 * in a lazily built map, check the node's kind against the row's bit mask, and then call the row's
 * function. Any completion handle displaced by a start or stop is appended to the caller's dropped
 * list.
 */
#include "engine_py/animation/animatable.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "engine_core/support/text_quote.h"
#include "engine_py/props/common.h"
#include "engine_py/props/kind_table.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

using core::Animated;
using core::CompletionHandle;
using core::Node;
using namespace values;

using Dropped = std::vector<CompletionHandle>;

// One row of the property table. parse only converts and validates, capturing the result; the
// closure it returns does the mutation, so validation and the start can run under different tree
// borrows.
struct AnimatableProperty {
    std::string_view name;
    uint32_t kinds;  // a bit per NodeKind alternative; 0: every kind
    // Noun phrase spliced into the kind error; for example, "a path" gives "applies only to a path
    // node".
    std::string_view kinds_phrase;
    AnimationStart (*parse)(std::string_view name, nb::handle target);
    // The flag selects the running target (true) or the current value (false).
    nb::object (*read)(const Node& node, bool target);
    void (*stop)(Node& node, Dropped& dropped);
};

nb::object to_py(double value) { return nb::float_(value); }
nb::object to_py(const core::Color& value) { return color_to_py(value); }
nb::object to_py(const core::Shadows& value) { return shadows_to_py(value); }
nb::object to_py(const core::CornerRadii& value) { return corner_radii_to_py(value); }

// A number the binding layer converts as a float: a non-number is a TypeError naming the
// type it got; a non-finite number would poison every frame of the animation.
double read_float(std::string_view name, nb::handle value) {
    // to_double yields nothing for a non-number. The message then names the Python type; for
    // example, passing "1" reports str.
    const auto number = to_double(value);
    if (!number) {
        throw nb::type_error(("property '" + std::string(name) + "' expects a float, got " +
                              std::string(Py_TYPE(value.ptr())->tp_name))
                                 .c_str());
    }
    if (!std::isfinite(*number)) fail(name, phrase::number);
    return *number;
}

double read_trim(std::string_view name, nb::handle value) {
    const double number = read_float(name, value);
    // The range is inclusive: 0.0 and 1.0 pass, while 1.01 or -0.1 raise.
    if (number < 0.0 || number > 1.0) fail(name, phrase::fraction);
    return number;
}

double read_stroke_width(std::string_view name, nb::handle value) { return read_non_negative(name, value); }
double read_scroll_offset(std::string_view name, nb::handle value) { return read_non_negative(name, value, false); }

template <typename T>
void start(Animated<T>& value, T to, const AnimationRequest& request, Dropped& dropped) {
    // animate_to hands back the completion handle of the animation it replaces, if there is one.
    // Collecting it lets the caller remove that callback so it never runs.
    if (auto old = value.animate_to(std::move(to), request.curve, request.start, request.duration, request.completion)) {
        dropped.push_back(*old);
    }
}

template <typename T>
void stop_value(Animated<T>& value, Dropped& dropped) {
    // stop yields the handle of an animation cut short; an idle value adds nothing.
    if (auto old = value.stop()) dropped.push_back(*old);
}

// A property that is one Animated<T> of the record, found by `Locate`, with targets read by `Parse`.
template <typename T, Animated<T>& (*Locate)(Node&), T (*Parse)(std::string_view, nb::handle)>
constexpr AnimatableProperty single(std::string_view name, uint32_t kinds = 0, std::string_view kinds_phrase = {}) {
    return {name, kinds, kinds_phrase,
            [](std::string_view n, nb::handle target) -> AnimationStart {
                // The target is converted when the row's parse is called, and the closure captures
                // it by value. A bad value therefore raises before any node changes, and running
                // the closure performs no conversion.
                return [to = Parse(n, target)](Node& node, const AnimationRequest& request, Dropped& dropped) {
                    start(Locate(node), to, request, dropped);
                };
            },
            [](const Node& node, bool target) {
                // Locate returns a mutable reference; the cast lets the same locator serve the
                // read path, where the value is only read.
                const Animated<T>& value = Locate(const_cast<Node&>(node));
                return to_py(target ? value.target() : value.current());
            },
            [](Node& node, Dropped& dropped) { stop_value(Locate(node), dropped); }};
}

template <Animated<double> core::PaintProperties::*Field>
Animated<double>& paint_field(Node& node) {
    return node.paint.*Field;
}

// `fill` on a text_input is its text colour.
Animated<core::Color>& fill(Node& node) {
    if (auto* input = std::get_if<core::TextInputKind>(&node.kind)) return input->field.text_color;
    return node.paint.fill;
}
Animated<core::Color>& stroke_color(Node& node) { return node.paint.stroke_color; }
Animated<core::Shadows>& shadows(Node& node) { return node.paint.shadows; }

template <Animated<double> core::PathState::*Field>
Animated<double>& trim(Node& node) {
    // Only reached for path nodes: the trim rows carry the path kind mask, and every entry point
    // runs check_kind before calling a row.
    return state_of<core::PathKind>(node).path.*Field;
}

// Only reached for scroll_view nodes, through that row's kind mask.
Animated<double>& scroll_offset(Node& node) { return state_of<core::ScrollViewKind>(node).scroll.offset; }

// `corner_radius` animates the uniform radius, or the per-corner radii once the node has them.
AnimationStart parse_corner_radius_target(std::string_view name, nb::handle target) {
    // The converted value is either a double or a CornerRadii. The closure decides at start time
    // which stored field to animate.
    return [to = read_corner_radius_value(name, target)](Node& node, const AnimationRequest& request, Dropped& dropped) {
        core::PaintProperties& paint = node.paint;
        if (const auto* corners = std::get_if<core::CornerRadii>(&to)) {
            // On the first per-corner target, the uniform radius is stopped at its current value
            // and the per-corner value is seeded with it. For example, a current radius of 8 gives
            // {8, 8, 8, 8}, so the new animation starts where the uniform one was.
            if (!paint.corner_radii) {
                const double r = paint.corner_radius.current();
                stop_value(paint.corner_radius, dropped);
                paint.corner_radii.emplace(core::CornerRadii{r, r, r, r});
            }
            start(*paint.corner_radii, *corners, request, dropped);
            return;
        }
        const double radius = std::get<double>(to);
        // Once per-corner radii exist they stay. A uniform target then animates all four corners
        // to the same value instead of returning to the uniform field.
        if (paint.corner_radii) {
            start(*paint.corner_radii, core::CornerRadii{radius, radius, radius, radius}, request, dropped);
        } else {
            start(paint.corner_radius, radius, request, dropped);
        }
    };
}

nb::object read_corner_radius(const Node& node, bool target) {
    const core::PaintProperties& paint = node.paint;
    // While per-corner radii exist, they are what is reported, in their per-corner Python form.
    if (paint.corner_radii) return to_py(target ? paint.corner_radii->target() : paint.corner_radii->current());
    return to_py(target ? paint.corner_radius.target() : paint.corner_radius.current());
}

void stop_corner_radius(Node& node, Dropped& dropped) {
    // Stops whichever of the two fields is animating; stopping an idle value adds nothing to
    // dropped.
    stop_value(node.paint.corner_radius, dropped);
    if (node.paint.corner_radii) stop_value(*node.paint.corner_radii, dropped);
}

using core::PaintProperties;
// Masks with one bit for the variant index of the given kind, which check_kind tests.
constexpr uint32_t path_only = kinds_of<core::PathKind>();
constexpr uint32_t scroll_view_only = kinds_of<core::ScrollViewKind>();

// Rows with mask 0 apply to every node kind. find indexes the rows by name, so their order does
// not affect lookups.
const AnimatableProperty animatable_properties[] = {
    single<core::Color, fill, read_color>("fill"),
    single<core::Color, stroke_color, read_color>("stroke_color"),
    single<double, paint_field<&PaintProperties::stroke_width>, read_stroke_width>("stroke_width"),
    single<double, paint_field<&PaintProperties::opacity>, read_float>("opacity"),
    {"corner_radius", 0, {}, parse_corner_radius_target, read_corner_radius, stop_corner_radius},
    single<core::Shadows, shadows, read_shadows>("shadows"),
    single<double, paint_field<&PaintProperties::translate_x>, read_float>("translate_x"),
    single<double, paint_field<&PaintProperties::translate_y>, read_float>("translate_y"),
    single<double, paint_field<&PaintProperties::scale>, read_float>("scale"),
    single<double, paint_field<&PaintProperties::rotation_deg>, read_float>("rotation_deg"),
    single<double, scroll_offset, read_scroll_offset>("scroll_offset", scroll_view_only, "a scroll_view"),
    single<double, trim<&core::PathState::trim_start>, read_trim>("trim_start", path_only, "a path"),
    single<double, trim<&core::PathState::trim_end>, read_trim>("trim_end", path_only, "a path"),
};

const AnimatableProperty* find(std::string_view name) {
    // Built once, on first use. The string_view keys point at the rows' literal names, which live
    // as long as the program.
    static const auto table = [] {
        std::unordered_map<std::string_view, const AnimatableProperty*> map;
        for (const AnimatableProperty& property : animatable_properties) map.emplace(property.name, &property);
        return map;
    }();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

void check_kind(const AnimatableProperty& property, const Node& node) {
    // Bit i stands for alternative i of node.kind. For example, a scroll_view node asked for
    // trim_start fails with "applies only to a path node".
    if (property.kinds != 0 && !(property.kinds & (uint32_t(1) << node.kind.index()))) {
        fail_with(property.name, "applies only to " + std::string(property.kinds_phrase) + " node");
    }
}

// The property named `name`, checked against the node's kind; raises for any other name.
const AnimatableProperty& expect(std::string_view name, const Node& node) {
    const AnimatableProperty* property = find(name);
    // Names outside the table raise ValueError with the name quoted.
    if (!property) throw nb::value_error(("node property " + core::quoted(name) + " isn't animatable").c_str());
    check_kind(*property, node);
    return *property;
}

}  // namespace

AnimationStart parse_animation_target(std::string_view name, nb::handle target, const Node& node) {
    const AnimatableProperty& property = expect(name, node);
    return property.parse(property.name, target);
}

void stop_animation(std::string_view name, Node& node, Dropped& dropped) { expect(name, node).stop(node, dropped); }

nb::object animation_target_to_py(std::string_view name, const Node& node) { return expect(name, node).read(node, true); }

// Unlike expect, a name outside the table gives nullopt instead of raising, leaving the caller
// free to handle the name elsewhere. A known name on the wrong kind still raises.
std::optional<nb::object> animatable_to_py(const Node& node, std::string_view name, bool target) {
    const AnimatableProperty* property = find(name);
    if (!property) return std::nullopt;
    check_kind(*property, node);
    return property->read(node, target);
}

}  // namespace zal::py::node_props
