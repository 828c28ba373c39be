// Window.show_layer and Window.hide_layer: popups, menus and dialogs above a window's content.
#pragma once

#include <nanobind/nanobind.h>

#include "engine_py/window/window.h"

namespace zal::py {

void bind_window_layers(nanobind::class_<PyWindow>& window_class);

}  // namespace zal::py
