// The `Window` class: owns a window's tree and stored callables, makes nodes.
#pragma once

#include <string>

#include <nanobind/nanobind.h>

#include "engine_core/node_id.h"
#include "engine_py/handlers.h"
#include "engine_py/thread_bound.h"
#include "engine_py/window_shared.h"

namespace zal::py {

struct WindowState {
    static constexpr const char* type_name = "engine_py::window::WindowState";

    WindowShared shared;
    core::NodeId root;
    WindowListeners listeners;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string title;
    bool decorations = true;
};

struct PyWindow {
    explicit PyWindow(WindowState state) : state(std::move(state)) {}
    ThreadBound<WindowState> state;
};

void bind_window(nanobind::module_& m);

}  // namespace zal::py
