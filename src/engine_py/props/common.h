// The common property vocabulary: paint, transform, interaction and accessibility
// properties every kind accepts, and the read-only names `get` answers.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include <nanobind/nanobind.h>

#include "engine_core/tree/tree.h"
#include "engine_py/props/node_props.h"

namespace zal::py::node_props {

// False when `name` is not a common property; raises ValueError for a bad value.
bool parse_common(std::string_view name, nanobind::handle value, const core::Node& node, Changes& out);

// Value forms shared with `animate`: a shadow list, and a uniform radius or per-corner radii.
core::Shadows read_shadows(std::string_view name, nanobind::handle value);
nanobind::object shadows_to_py(const core::Shadows& shadows);
std::variant<double, core::CornerRadii> read_corner_radius_value(std::string_view name, nanobind::handle value);
nanobind::object corner_radii_to_py(const core::CornerRadii& radii);

// The common and read-only names; nothing for any other name.
std::optional<nanobind::object> read_common(std::string_view name, const core::Tree& tree, const core::Node& node);

}  // namespace zal::py::node_props
