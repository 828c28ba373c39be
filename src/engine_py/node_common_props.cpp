/*
 * Parses and reads a narrow common vocabulary. Only `visible` is parsed, as two changes: one edit
 * to the node's flag and one to its layout display. Reads answer visible, kind and focused.
 */
#include "engine_py/node_common_props.h"

namespace nb = nanobind;

namespace zal::py::node_props {

bool parse_common(std::string_view name, nb::handle value, const core::Node&, Changes& out) {
    if (name != "visible") return false;
    // The isinstance check on bool means 0 and 1 are refused rather than taken as False and True.
    if (!nb::isinstance<nb::bool_>(value)) throw nb::value_error("node property `visible` must be a bool");
    const bool visible = nb::cast<bool>(value);
    out.push_back(NodeEdit{[visible](core::Node& node) { node.visible = visible; }});
    out.push_back(node_layout::LayoutEdit{
        [visible](core::layout::LayoutStyle& style) { node_layout::apply_visible(style, visible); }});
    return true;
}

std::optional<nb::object> read_animatable(std::string_view, const core::Node&) { return std::nullopt; }

std::optional<nb::object> read_common(std::string_view name, const core::Tree& tree, const core::Node& node) {
    if (name == "visible") return nb::bool_(node.visible);
    if (name == "kind") return nb::str(core::kind_name(node.kind).data(), core::kind_name(node.kind).size());
    // True only when some node holds focus and that node is this one.
    if (name == "focused") return nb::bool_(tree.focused == node.id);
    return std::nullopt;
}

}  // namespace zal::py::node_props
