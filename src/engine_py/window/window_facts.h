// The run loop's side of a window's OS state: the request a window opens with, the OS
// window entering and leaving the window's cells, the window facts the platform reports
// (size, focus, maximised state, scale, theme) and the minimum size kept on an open window.
#pragma once

#include <cstddef>
#include <utility>

#include "engine_core/input.h"
#include "engine_platform/event_loop_waker.h"
#include "engine_platform/os_window.h"
#include "engine_platform/window_request.h"
#include "engine_py/window/window.h"

namespace zal::py::window_events {

platform::WindowRequest window_request(const WindowState& window, std::size_t index);
// The run's loop exists: close requests and size reports can reach it.
void loop_started(WindowState& window, const platform::EventLoopWaker& waker);
void window_opened(WindowState& window, platform::OsWindow& os_window);
void window_closed(WindowState& window, const platform::OsWindow& os_window);
// The run is over: no OS window and no loop any more.
void run_ended(WindowState& window);

// A window fact the platform reported (after input processing saw it): `Resized`,
// `Focused`, `ScaleFactorChanged`, `ThemeChanged`; other events are ignored.
void on_window_fact(WindowState& window, const core::input::InputEvent& event);
// The OS maximised, minimised or restored the open window.
void os_state_changed(WindowState& window);

// Grows an open window that is neither maximised nor fullscreen to its minimum size.
void grow_to_minimum(WindowState& window);

// (height, width) of the content an OS title bar covers: none on this platform.
std::pair<double, double> titlebar_inset(const platform::OsWindow& os_window);
// Whether the OS draws the window's buttons over an undecorated window's content.
bool native_controls(const WindowHandles& handles);

}  // namespace zal::py::window_events
