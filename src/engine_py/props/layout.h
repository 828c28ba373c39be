// The layout property vocabulary: parsing Python values into layout edits and reading a
// node's layout style back as Python values.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <nanobind/nanobind.h>

#include "engine_core/layout/style.h"

namespace zal::py::node_layout {

// A parsed layout property, applied later to the batch's copy of the node's style.
using LayoutEdit = std::function<void(core::layout::LayoutStyle&)>;

// Nothing when `name` is not a layout property; raises ValueError for a bad value.
std::optional<LayoutEdit> parse_layout(std::string_view name, nanobind::handle value);

// Nothing when `name` is not a layout property.
std::optional<nanobind::object> read_layout(std::string_view name, const core::layout::LayoutStyle& style);

// What `visible` does to the layout style: a hidden node takes no part in layout and gets
// back the display it had (flex or grid) when shown again.
void apply_visible(core::layout::LayoutStyle& style, bool visible);

}  // namespace zal::py::node_layout
