// The extension module `_core`: registers the classes in their public order.
#include <nanobind/nanobind.h>

#include "engine_py/window/app.h"
#include "engine_py/window/call_queue.h"
#include "engine_py/support/error.h"
#include "engine_py/events/event.h"
#include "engine_py/text/fonts.h"
#include "engine_py/text/shaper_stats.h"
#include "engine_py/node/node.h"
#include "engine_py/window/window.h"

namespace nb = nanobind;

NB_MODULE(_core, m) {
    m.doc() = "zal's compiled core";
    // Node handles captured by their own listeners form cycles the collector cannot see;
    // such handles still alive at interpreter exit are expected, not binding faults (the
    // sanitizer build checks the binding for real leaks).
    nb::set_leak_warnings(false);
    zal::py::bind_app(m);
    zal::py::bind_errors(m);
    zal::py::bind_window(m);
    zal::py::bind_node(m);
    zal::py::bind_event(m);
    zal::py::bind_loop_handle(m);
    zal::py::bind_fonts(m);
    zal::py::bind_shaper_stats(m);
}
