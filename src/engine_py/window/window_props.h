// Window.get and Window.set: the window-level properties, validated as a whole batch before
// any is applied, then applied in a fixed order to the cells and, while open, the OS window.
#pragma once

#include <optional>
#include <string_view>

#include <nanobind/nanobind.h>

#include "engine_platform/window_request.h"
#include "engine_py/window/window.h"

namespace zal::py {

namespace window_events {

// `icon`: None clears (nothing), else (rgba, width, height); raises the property's message.
std::optional<platform::WindowIcon> parse_icon(nanobind::handle value);
// `min_width`, `min_height` and `resize_border`: a finite number >= 0 that is not a bool.
double parse_min_edge(std::string_view name, nanobind::handle value);

}  // namespace window_events

void bind_window_props(nanobind::class_<PyWindow>& window_class);

}  // namespace zal::py
