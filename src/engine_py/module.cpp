// The extension module `_core`: registers the classes in their public order.
#include <nanobind/nanobind.h>

namespace nb = nanobind;

NB_MODULE(_core, m) {
    m.doc() = "zal's compiled core";
}
