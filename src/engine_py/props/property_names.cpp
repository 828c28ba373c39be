/*
 * Holds the three lists of settable node property names and builds the unknown-property message
 * from them. Each array's size is fixed by its declaration in the header. An initializer list
 * shorter than that count still compiles but leaves empty names at the end, while a longer one
 * does not compile. The message lists the layout, common and kind names in that order.
 */
#include "engine_py/props/property_names.h"

#include "engine_core/support/text_quote.h"
#include "engine_py/support/py_values.h"

namespace zal::py {

const std::array<std::string_view, 42> layout_property_names = {
    "width", "height", "min_width", "min_height", "max_width", "max_height", "aspect_ratio",
    "position", "x", "y", "flex_direction", "flex_wrap", "align_items", "justify_content", "gap",
    "padding", "padding_top", "padding_right", "padding_bottom", "padding_left", "flex_grow",
    "flex_shrink", "flex_basis", "align_self", "margin", "margin_top", "margin_right",
    "margin_bottom", "margin_left", "display", "grid_template_columns", "grid_template_rows",
    "grid_auto_columns", "grid_auto_rows", "grid_auto_flow", "grid_column", "grid_row", "row_gap",
    "column_gap", "justify_items", "justify_self", "align_content"};

const std::array<std::string_view, 43> common_property_names = {
    "visible", "z_index", "clip_children", "translate_x", "translate_y", "scale", "rotation_deg",
    "fill", "stroke_color", "stroke_width", "opacity", "corner_radius", "shadows", "data",
    "view_box", "trim_start", "trim_end", "placeholder", "placeholder_fill", "caret_color",
    "selection_fill", "obscured", "scrollbar_fill", "scrollbar_width", "palette", "role", "label",
    "value", "value_min", "value_max", "value_step", "checked", "selected", "expanded", "disabled",
    "level", "live", "a11y_hidden", "focusable", "tab_index", "cursor", "hit_testable",
    "window_region"};

const std::array<std::string_view, 26> kind_property_names = {
    "text", "font_family", "font_weight", "font_size", "line_height", "text_align", "font_style",
    "letter_spacing", "wrap", "max_lines", "overflow", "multiline", "selection", "show_whitespace",
    "syntax_spans", "folded_ranges", "rgba", "pixel_width", "pixel_height", "fit", "orientation",
    "scroll_offset", "cols", "rows", "item_count", "item_extent"};

// The full message is built on every call. It names all 111 table entries, then the callbacks.
std::string unknown_property_message(std::string_view name) {
    std::string message = "unknown node property " + core::quoted(name) + " -- settable: ";
    message += values::joined(layout_property_names);
    message += ", ";
    message += values::joined(common_property_names);
    message += ", ";
    message += values::joined(kind_property_names);
    // The callback names draw, materialize and size_hint have no table, so they are appended by
    // hand.
    message += ", draw, materialize, size_hint";
    return message;
}

}  // namespace zal::py
