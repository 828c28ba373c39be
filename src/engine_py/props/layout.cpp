/*
 * Maps layout property names to parse and read functions over a LayoutStyle. Parsing turns a
 * Python value into a LayoutEdit closure that writes the style later, and reading converts the
 * current field back to Python. The name map is built once, on the first lookup, and shared by
 * parse_layout and read_layout; both return nullopt for names that are not in it. Most entries
 * come from single, which pairs a field accessor with a parser and a converter, while padding,
 * margin, gap, aspect_ratio and display have their own. Display and visibility share state: hiding
 * saves the display in shown_display, and a display set while hidden is also parked there.
 */
#include "engine_py/props/layout.h"

#include <unordered_map>

#include "engine_py/props/grid.h"
#include "engine_py/props/layout_keywords.h"
#include "engine_py/props/layout_value_forms.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_layout {

using core::layout::Dimension;
using core::layout::Display;
using core::layout::Edges;
using core::layout::LayoutStyle;
namespace forms = layout_forms;
namespace keywords = layout_keywords;

namespace {

// parse validates the value up front and returns an edit to run later; read only needs a const
// style.
struct Property {
    std::function<LayoutEdit(std::string_view name, nb::handle value)> parse;
    std::function<nb::object(const LayoutStyle&)> read;
};

// A property that writes one field of the style: `field` reaches it (for a const or a
// mutable style), `parse` turns the Python value into the field's value, `to_py` reads it.
template <typename Field, typename Parse, typename ToPy>
Property single(Field field, Parse parse, ToPy to_py) {
    // field is a generic lambda returning a reference, so the same accessor works on the mutable
    // style inside the edit and the const style in the reader.
    return {[=](std::string_view name, nb::handle value) -> LayoutEdit {
                // The value is parsed now, not when the edit runs, so a bad value fails before any
                // style changes. The edit captures its own copy of the parsed value.
                auto parsed = parse(name, value);
                return [=](LayoutStyle& style) { field(style) = parsed; };
            },
            [=](const LayoutStyle& style) -> nb::object { return to_py(field(style)); }};
}

// These wrappers only fix which forms parser goes with which converter. The length_percentage and
// length_percentage_auto forms both read back through dimension_to_py.
template <typename Field>
Property dimension_property(Field field) {
    return single(field, forms::dimension, forms::dimension_to_py);
}

template <typename Field>
Property length_percentage_property(Field field) {
    return single(field, forms::length_percentage, forms::dimension_to_py);
}

template <typename Field>
Property length_percentage_auto_property(Field field) {
    return single(field, forms::length_percentage_auto, forms::dimension_to_py);
}

template <typename Field>
Property non_negative_property(Field field) {
    return single(field, forms::non_negative_or_fail, forms::float_to_py);
}

template <typename Field, typename E, size_t N>
Property keyword_property(Field field, const keywords::Keywords<E, N>& table) {
    // The table is captured by reference, so the keyword table must outlive the property map.
    return single(
        field, [&table](std::string_view name, nb::handle value) { return keywords::parse(name, value, table); },
        [&table](E value) { return keywords::to_py(value, table); });
}

// An alignment that reads back None until set; `clearable` ones also take None to unset.
template <typename Field, typename E, size_t N>
Property alignment_property(Field field, const keywords::Keywords<E, N>& table, bool clearable) {
    return single(
        field,
        [&table, clearable](std::string_view name, nb::handle value) -> std::optional<E> {
            // Only the clearable ones (align_self and justify_self) accept None. For the others,
            // None is passed to keywords::parse like any other value.
            if (clearable && value.is_none()) return std::nullopt;
            return keywords::parse(name, value, table);
        },
        [&table](const std::optional<E>& value) { return value ? keywords::to_py(*value, table) : nb::none(); });
}

// `padding` and `margin`: one value for all four sides; reads back one value when the
// four are equal, else (top, right, bottom, left).
template <typename Field, typename Parse>
Property four_sides_property(Field field, Parse parse) {
    return {[=](std::string_view name, nb::handle value) -> LayoutEdit {
                const Dimension side = parse(name, value);
                // Sets all four sides to the one parsed value, while entries such as padding_top
                // each change a single side.
                return [=](LayoutStyle& style) { field(style) = {side, side, side, side}; };
            },
            [=](const LayoutStyle& style) -> nb::object {
                const Edges<Dimension>& sides = field(style);
                // For example, setting padding to 8 and then padding_left to 4 reads back as (8,
                // 8, 8, 4).
                if (sides.top == sides.right && sides.top == sides.bottom && sides.top == sides.left) {
                    return forms::dimension_to_py(sides.top);
                }
                return nb::make_tuple(forms::dimension_to_py(sides.top), forms::dimension_to_py(sides.right),
                                      forms::dimension_to_py(sides.bottom), forms::dimension_to_py(sides.left));
            }};
}

Property gap_property() {
    return {[](std::string_view name, nb::handle value) -> LayoutEdit {
                const Dimension gap = forms::length_percentage(name, value);
                // Sets both the width (column) and height (row) gaps.
                return [=](LayoutStyle& style) { style.gap = {gap, gap}; };
            },
            [](const LayoutStyle& style) { return forms::dimension_to_py(style.gap.width); }};
}

Property aspect_ratio_property() {
    return single(
        [](auto& style) -> auto& { return style.aspect_ratio; },
        [](std::string_view name, nb::handle value) -> std::optional<float> {
            if (value.is_none()) return std::nullopt;
            const auto ratio = forms::non_negative(value);
            // A ratio of 0 is rejected here, so only positive ratios are stored. For example, 1.5
            // is kept, and 0 or -1 fails.
            if (!ratio || *ratio <= 0.0f) values::fail(name, "a positive number or None");
            return ratio;
        },
        [](const std::optional<float>& ratio) { return ratio ? forms::float_to_py(*ratio) : nb::none(); });
}

// While a node is hidden its display is none; a new display waits until it is shown.
void set_display(LayoutStyle& style, Display display) {
    // For example, if a hidden node is given display flex, its display stays none and
    // shown_display becomes flex. apply_visible(true) later restores flex.
    if (style.display == Display::none) {
        style.shown_display = display;
    } else {
        style.display = display;
    }
}

Property display_property() {
    return {[](std::string_view name, nb::handle value) -> LayoutEdit {
                const Display display = keywords::parse(name, value, keywords::display);
                return [=](LayoutStyle& style) { set_display(style, display); };
            },
            // A hidden node's none is no keyword, so it reads back "?".
            [](const LayoutStyle& style) { return keywords::to_py(style.display, keywords::display); }};
}

std::unordered_map<std::string_view, Property> make_properties() {
    using keywords::content_alignment;
    using keywords::item_alignment;
    // Keys are string literals held as string_view, so they point at static storage and stay valid
    // for the map's lifetime.
    std::unordered_map<std::string_view, Property> p;
    p.emplace("width", dimension_property([](auto& s) -> auto& { return s.size.width; }));
    p.emplace("height", dimension_property([](auto& s) -> auto& { return s.size.height; }));
    p.emplace("min_width", dimension_property([](auto& s) -> auto& { return s.min_size.width; }));
    p.emplace("min_height", dimension_property([](auto& s) -> auto& { return s.min_size.height; }));
    p.emplace("max_width", dimension_property([](auto& s) -> auto& { return s.max_size.width; }));
    p.emplace("max_height", dimension_property([](auto& s) -> auto& { return s.max_size.height; }));
    p.emplace("aspect_ratio", aspect_ratio_property());
    p.emplace("position", keyword_property([](auto& s) -> auto& { return s.position; }, keywords::position));
    // x and y write the left and top insets, and nothing here exposes right or bottom.
    p.emplace("x", length_percentage_auto_property([](auto& s) -> auto& { return s.inset.left; }));
    p.emplace("y", length_percentage_auto_property([](auto& s) -> auto& { return s.inset.top; }));
    p.emplace("flex_direction",
              keyword_property([](auto& s) -> auto& { return s.flex_direction; }, keywords::flex_direction));
    p.emplace("flex_wrap", keyword_property([](auto& s) -> auto& { return s.flex_wrap; }, keywords::flex_wrap));
    p.emplace("align_items",
              alignment_property([](auto& s) -> auto& { return s.align_items; }, item_alignment, false));
    p.emplace("justify_content",
              alignment_property([](auto& s) -> auto& { return s.justify_content; }, content_alignment, false));
    p.emplace("gap", gap_property());
    p.emplace("padding", four_sides_property([](auto& s) -> auto& { return s.padding; }, forms::length_percentage));
    p.emplace("padding_top", length_percentage_property([](auto& s) -> auto& { return s.padding.top; }));
    p.emplace("padding_right", length_percentage_property([](auto& s) -> auto& { return s.padding.right; }));
    p.emplace("padding_bottom", length_percentage_property([](auto& s) -> auto& { return s.padding.bottom; }));
    p.emplace("padding_left", length_percentage_property([](auto& s) -> auto& { return s.padding.left; }));
    p.emplace("flex_grow", non_negative_property([](auto& s) -> auto& { return s.flex_grow; }));
    p.emplace("flex_shrink", non_negative_property([](auto& s) -> auto& { return s.flex_shrink; }));
    p.emplace("flex_basis", dimension_property([](auto& s) -> auto& { return s.flex_basis; }));
    p.emplace("align_self", alignment_property([](auto& s) -> auto& { return s.align_self; }, item_alignment, true));
    p.emplace("margin",
              four_sides_property([](auto& s) -> auto& { return s.margin; }, forms::length_percentage_auto));
    p.emplace("margin_top", length_percentage_auto_property([](auto& s) -> auto& { return s.margin.top; }));
    p.emplace("margin_right", length_percentage_auto_property([](auto& s) -> auto& { return s.margin.right; }));
    p.emplace("margin_bottom", length_percentage_auto_property([](auto& s) -> auto& { return s.margin.bottom; }));
    p.emplace("margin_left", length_percentage_auto_property([](auto& s) -> auto& { return s.margin.left; }));
    p.emplace("display", display_property());
    p.emplace("grid_template_columns", single([](auto& s) -> auto& { return s.grid_template_columns; },
                                              grid::template_value, grid::template_to_py));
    p.emplace("grid_template_rows", single([](auto& s) -> auto& { return s.grid_template_rows; },
                                           grid::template_value, grid::template_to_py));
    p.emplace("grid_auto_columns", single([](auto& s) -> auto& { return s.grid_auto_columns; },
                                          grid::auto_tracks_value, grid::auto_tracks_to_py));
    p.emplace("grid_auto_rows", single([](auto& s) -> auto& { return s.grid_auto_rows; },
                                       grid::auto_tracks_value, grid::auto_tracks_to_py));
    p.emplace("grid_auto_flow",
              keyword_property([](auto& s) -> auto& { return s.grid_auto_flow; }, keywords::grid_auto_flow));
    p.emplace("grid_column", single([](auto& s) -> auto& { return s.grid_column; }, grid::placement_value,
                                    grid::placement_to_py));
    p.emplace("grid_row",
              single([](auto& s) -> auto& { return s.grid_row; }, grid::placement_value, grid::placement_to_py));
    // row_gap and column_gap write the same pair that gap sets, as its height and width.
    p.emplace("row_gap", length_percentage_property([](auto& s) -> auto& { return s.gap.height; }));
    p.emplace("column_gap", length_percentage_property([](auto& s) -> auto& { return s.gap.width; }));
    p.emplace("justify_items",
              alignment_property([](auto& s) -> auto& { return s.justify_items; }, item_alignment, false));
    p.emplace("justify_self",
              alignment_property([](auto& s) -> auto& { return s.justify_self; }, item_alignment, true));
    p.emplace("align_content",
              alignment_property([](auto& s) -> auto& { return s.align_content; }, content_alignment, false));
    return p;
}

const Property* find(std::string_view name) {
    // A function-local static, initialized exactly once on the first call (the language guarantees
    // a single initialization) and then shared by every lookup.
    static const std::unordered_map<std::string_view, Property> properties = make_properties();
    const auto found = properties.find(name);
    return found == properties.end() ? nullptr : &found->second;
}

}  // namespace

std::optional<LayoutEdit> parse_layout(std::string_view name, nb::handle value) {
    const Property* property = find(name);
    // nullopt only means the name is not a layout property; a known name with a bad value is
    // reported by that property's parser.
    if (!property) return std::nullopt;
    return property->parse(name, value);
}

std::optional<nb::object> read_layout(std::string_view name, const LayoutStyle& style) {
    const Property* property = find(name);
    if (!property) return std::nullopt;
    return property->read(style);
}

// Repeated calls change nothing. Hiding an already hidden node does nothing, because its display
// is already none, so the first saved display survives. Showing a visible node leaves its display
// alone.
void apply_visible(LayoutStyle& style, bool visible) {
    if (visible) {
        if (style.display == Display::none) style.display = style.shown_display;
    } else if (style.display != Display::none) {
        style.shown_display = style.display;
        style.display = Display::none;
    }
}

}  // namespace zal::py::node_layout
