// The extension module `_core`: registers the classes in their public order.
#include <nanobind/nanobind.h>

#include "engine_py/fonts.h"

namespace nb = nanobind;

NB_MODULE(_core, m) {
    m.doc() = "zal's compiled core";
    zal::py::bind_fonts(m);
}
