// The common property vocabulary: paint, transform, interaction and accessibility
// properties every kind accepts, and the read-only names `get` answers.
#pragma once

#include <optional>
#include <string_view>

#include <nanobind/nanobind.h>

#include "engine_core/tree/tree.h"
#include "engine_py/node_props.h"

namespace zal::py::node_props {

// False when `name` is not a common property; raises ValueError for a bad value.
bool parse_common(std::string_view name, nanobind::handle value, const core::Node& node, Changes& out);

// Current values of the animatable properties; nothing for any other name.
std::optional<nanobind::object> read_animatable(std::string_view name, const core::Node& node);

// The common and read-only names; nothing for any other name.
std::optional<nanobind::object> read_common(std::string_view name, const core::Tree& tree, const core::Node& node);

}  // namespace zal::py::node_props
