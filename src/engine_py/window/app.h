// The `App` class: the registered windows and the cross-thread call queue of one program.
#pragma once

#include <memory>
#include <vector>

#include <nanobind/nanobind.h>

#include "engine_py/window/call_queue.h"
#include "engine_py/support/thread_bound.h"

namespace zal::py {

struct AppState {
    static constexpr const char* type_name = "engine_py::app::AppState";

    // `Window` objects in the order of add_window; one may appear more than once.
    std::vector<nanobind::object> windows;
    std::shared_ptr<CallQueue> queue = std::make_shared<CallQueue>();
};

struct PyApp {
    ThreadBound<AppState> state{AppState{}};
};

void bind_app(nanobind::module_& m);

}  // namespace zal::py
