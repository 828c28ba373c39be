/*
 * Layout property hooks: parsing and reading recognise no name, and apply_visible sets display to
 * flex for a visible node and to none for a hidden one.
 */
#include "engine_py/node_layout.h"

namespace nb = nanobind;

namespace zal::py::node_layout {

std::optional<LayoutEdit> parse_layout(std::string_view, nb::handle) { return std::nullopt; }

std::optional<nb::object> read_layout(std::string_view, const core::layout::LayoutStyle&) {
    return std::nullopt;
}

void apply_visible(core::layout::LayoutStyle& style, bool visible) {
    style.display = visible ? core::layout::Display::flex : core::layout::Display::none;
}

}  // namespace zal::py::node_layout
