// WindowRuntime: what an open window has during a run besides its Window state: the OS
// window, the retained frame buffer and the renderer that paints the tree into it.
#pragma once

#include <memory>

#include <nanobind/nanobind.h>

#include "engine_platform/os_window.h"
#include "engine_py/window.h"
#include "engine_render/cairo/cairo_renderer.h"
#include "engine_render/frame_buffer.h"
#include "engine_render/scene/geometry_cache.h"

namespace zal::py {

struct WindowRuntime {
    WindowRuntime(nanobind::object window, platform::OsWindow& os_window)
        : window(std::move(window)), os_window(&os_window), renderer(std::make_unique<render::CairoRenderer>()) {}

    WindowState& state() const { return nanobind::cast<PyWindow&>(window).state.check(); }

    // Lays the tree out when it changed, paints it into the frame buffer and presents it.
    // Nothing is drawn when neither the tree, the size nor the system asks for it.
    void draw(bool os_requested);

    void present();

    nanobind::object window;
    platform::OsWindow* os_window;
    render::FrameBuffer frame;
    std::unique_ptr<render::CairoRenderer> renderer;
    render::GeometryCache geometry;
    // The window surface lost what was presented (first frame, failed present).
    bool surface_stale = true;
};

}  // namespace zal::py
