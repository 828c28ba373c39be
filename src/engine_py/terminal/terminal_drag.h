// Selecting a terminal's cells by dragging the pointer, which the run loop follows after each
// pointer event of a window.
#pragma once

#include <optional>

#include "engine_core/input.h"
#include "engine_py/window/window.h"

namespace zal::py::terminal_drag {

// A primary press on a terminal starts a selection at the cell under the pointer and a drag
// of that terminal (`dragged`); moving over the same terminal extends it; a primary
// release ends the drag.
void follow_pointer(WindowState& window, std::optional<core::NodeId>& dragged, const core::input::InputEvent& event);

}  // namespace zal::py::terminal_drag
