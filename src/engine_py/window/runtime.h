// WindowRuntime: what an open window has during a run besides its Window state: the OS
// window it presents the window renderer's retained frame to.
#pragma once

#include <memory>
#include <optional>

#include <nanobind/nanobind.h>

#include "engine_platform/os_window.h"
#include "engine_py/window/window.h"

namespace zal::py {

struct WindowRuntime {
    WindowRuntime(nanobind::object window, platform::OsWindow& os_window)
        : window(std::move(window)), os_window(&os_window) {}

    WindowState& state() const { return nanobind::cast<PyWindow&>(window).state.check(); }

    // Lays the tree out when it changed, paints it into the frame buffer and presents it.
    // Nothing is drawn when neither the tree, the size, the fonts nor the system asks for it.
    void draw(bool os_requested);

    void present();

    nanobind::object window;
    platform::OsWindow* os_window;
    // The window surface lost what was presented (first frame, failed present).
    bool surface_stale = true;
    // The terminal whose cells the pointer is drag-selecting.
    std::optional<core::NodeId> terminal_drag;
};

}  // namespace zal::py
