/*
 * Kind-specific property hooks that recognise no name: parse_kind returns false and read_kind
 * answers nothing.
 */
#include "engine_py/node_kind_props.h"

namespace nb = nanobind;

namespace zal::py::node_props {

bool parse_kind(std::string_view, nb::handle, const core::Node&, const nb::dict&, Changes&) { return false; }

std::optional<nb::object> read_kind(std::string_view, const core::Node&) { return std::nullopt; }

}  // namespace zal::py::node_props
