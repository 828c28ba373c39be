// The Python side of the grid properties: turning Python values into track and placement
// texts, parsing them with the grid text grammar, and raising its messages as ValueError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nanobind/nanobind.h>

#include "engine_core/layout/style.h"

namespace zal::py::grid {

// The track text a str, a non-negative number or an iterable of those stands for;
// raises "node property `{name}` must be a track list like ..." for anything else.
std::string track_list(std::string_view name, nanobind::handle value);

// The parsed values of the six grid properties; raise "node property `{name}`: {message}"
// when the text breaks the grammar.
std::vector<core::layout::TemplateComponent> template_value(std::string_view name, nanobind::handle value);
std::vector<core::layout::Track> auto_tracks_value(std::string_view name, nanobind::handle value);
core::layout::PlacementPair placement_value(std::string_view name, nanobind::handle value);

// The canonical texts `get` returns.
nanobind::object template_to_py(const std::vector<core::layout::TemplateComponent>& components);
nanobind::object auto_tracks_to_py(const std::vector<core::layout::Track>& tracks);
nanobind::object placement_to_py(const core::layout::PlacementPair& pair);

}  // namespace zal::py::grid
