// The `Window` class: owns a window's tree and stored callables, makes nodes.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nanobind/nanobind.h>

#include "engine_core/dock.h"
#include "engine_core/geometry/affine.h"
#include "engine_core/node_id.h"
#include "engine_py/events/handlers.h"
#include "engine_py/support/thread_bound.h"
#include "engine_py/window/window_handles.h"
#include "engine_py/window/window_shared.h"
#include "engine_render/window_renderer.h"

namespace zal::py {

using Instant = std::chrono::steady_clock::time_point;

struct WindowState {
    static constexpr const char* type_name = "engine_py::window::WindowState";

    WindowShared shared;
    core::NodeId root;
    WindowListeners listeners;
    std::string title;
    WindowHandles handles;
    // Docking zones, their panels and the panel drag in progress.
    core::DockState dock;

    // Drag regions: whether the current press became a window drag, and the last primary
    // press in a drag region (for double clicks).
    bool press_became_drag = false;
    std::optional<std::pair<Instant, core::geometry::Point>> last_drag_press;

    // Paints the tree for the run loop and for snapshots; made on first use.
    std::unique_ptr<render::WindowRenderer> renderer;
    render::WindowRenderer& frame_renderer() {
        if (!renderer) renderer = std::make_unique<render::WindowRenderer>();
        return *renderer;
    }

    // The window's clock (pinned by `advance`), shared with its Node handles.
    Instant now() const { return shared.clock.borrow()->now(); }
};

struct PyWindow {
    explicit PyWindow(WindowState state) : state(std::move(state)) {}
    ThreadBound<WindowState> state;
};

void bind_window(nanobind::module_& m);

}  // namespace zal::py
