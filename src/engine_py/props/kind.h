// The kind-specific property vocabulary (text, text input, image, scroll view, virtual list,
// terminal, path): validation with kind restrictions, application and read-back.
#pragma once

#include <optional>
#include <string_view>

#include <nanobind/nanobind.h>

#include "engine_core/node.h"
#include "engine_py/props/node_props.h"

namespace zal::py::node_props {

// False when `name` is not a kind-specific property. `props` is the whole batch, for checks
// that depend on another property of the same call.
bool parse_kind(std::string_view name, nanobind::handle value, const core::Node& node,
                const nanobind::dict& props, Changes& out);

std::optional<nanobind::object> read_kind(std::string_view name, const core::Node& node);

}  // namespace zal::py::node_props
