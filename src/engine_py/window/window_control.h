// OS window control: maximize, minimize, restore, close and the window menu, carried out on
// the OS window while it is open and recorded as requests while it is not; and the
// Window methods that expose them with the clipboard.
#pragma once

#include <nanobind/nanobind.h>

#include "engine_core/geometry/affine.h"
#include "engine_py/window/window.h"

namespace zal::py::window_control {

void maximize(WindowState& window);
void minimize(WindowState& window);
void restore(WindowState& window);
void toggle_maximize(WindowState& window);
// Opens the window manager's window menu at a window point (an open window only).
void show_system_menu(WindowState& window, core::geometry::Point at);
// Asks the run loop to close the window as its close button would; nothing when not open.
void close(WindowState& window);

void bind(nanobind::class_<PyWindow>& window_class);

}  // namespace zal::py::window_control
