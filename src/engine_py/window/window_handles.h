// WindowHandles: a window's size, properties and OS-window state. While the window is not
// open they are only recorded (the run loop applies them when it opens the window); while it
// is open the run loop keeps the OS facts in them up to date.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "engine_platform/event_loop_waker.h"
#include "engine_platform/os_window.h"
#include "engine_platform/window_request.h"

namespace zal::py {

struct WindowHandles {
    // Replaced by every size report of the OS window and by Window.resize.
    uint32_t width = 0;
    uint32_t height = 0;
    // The OS window while the window is open; owned by the event loop, cleared before it goes.
    platform::OsWindow* os_window = nullptr;
    bool partial_redraw = true;
    // Decided when the window opens: whether its renderer keeps a persistent target.
    std::optional<bool> partial_redraw_active;
    bool show_damage = false;
    bool decorations = true;
    // Before opening, the requests to open maximised or minimised; while open, what the OS
    // last reported.
    bool maximized = false;
    bool minimized = false;
    bool active = false;
    bool fullscreen = false;
    // (height, width): the inset last delivered to listeners.
    std::pair<double, double> titlebar_inset{0.0, 0.0};
    platform::MinimumSize minimum_size;
    std::optional<platform::WindowIcon> icon;
    double resize_border = 0.0;
    bool system_menu = false;
    // Reaches the run loop (close requests, size reports) while it runs.
    std::optional<platform::EventLoopWaker> waker;

    bool is_open() const { return os_window != nullptr; }
};

}  // namespace zal::py
