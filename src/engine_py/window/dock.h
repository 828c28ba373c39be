// Docking from Python: the Window methods that register zones and dock, switch, undock and
// drag panels, and the drag steps input processing runs while a panel is dragged.
#pragma once

#include <nanobind/nanobind.h>

#include "engine_core/input.h"
#include "engine_py/window/window.h"

namespace zal::py {

void bind_window_dock(nanobind::class_<PyWindow>& window_class);

// During a panel drag: a pointer move reports a change of the zone under the pointer
// (`dock_target`), a primary release drops the panel there (`dock_drop`).
void dock_drag(WindowState& window, const core::input::InputEvent& event);

}  // namespace zal::py
