// Window.snapshot: a full frame rendered offscreen, without a run and without a display.
#pragma once

#include <nanobind/nanobind.h>

#include "engine_py/window/window.h"

namespace zal::py {

void bind_window_snapshot(nanobind::class_<PyWindow>& window_class);

}  // namespace zal::py
