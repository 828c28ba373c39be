// Headless driving of a window: `simulate`, `advance` and `resize`.
#pragma once

#include <nanobind/nanobind.h>

#include "engine_py/window/window.h"

namespace zal::py {

void bind_window_input(nanobind::class_<PyWindow>& window_class);

// Lays the window's tree out at the window's size.
void layout_window(WindowState& window);

}  // namespace zal::py
