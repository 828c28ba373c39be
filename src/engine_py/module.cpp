// The extension module `_core`: registers the classes in their public order.
#include <nanobind/nanobind.h>

#include "engine_py/error.h"
#include "engine_py/event.h"
#include "engine_py/fonts.h"
#include "engine_py/node.h"
#include "engine_py/window.h"

namespace nb = nanobind;

NB_MODULE(_core, m) {
    m.doc() = "zal's compiled core";
    zal::py::bind_errors(m);
    zal::py::bind_window(m);
    zal::py::bind_node(m);
    zal::py::bind_event(m);
    zal::py::bind_fonts(m);
}
