// The module function register_font.
#pragma once

#include <nanobind/nanobind.h>

namespace zal::py {

void bind_fonts(nanobind::module_& module);

}  // namespace zal::py
