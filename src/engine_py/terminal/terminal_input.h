// Input for terminals: a focused terminal takes keys, text and control shortcuts before
// anything else sees them; after dispatch, its selection can be copied and the wheel moves
// a terminal's view through its history.
#pragma once

#include "engine_core/input.h"
#include "engine_py/window/window.h"

namespace zal::py::terminal_input {

// When the focused node is a terminal with a session and the event becomes bytes for its
// program, sends them and answers true: the event is consumed.
bool offer_to_focused_terminal(WindowState& window, const core::input::InputEvent& event);

// The terminal parts of the shortcut step: copying the focused terminal's selection and
// scrolling the history of a terminal under the wheel.
void after_dispatch(WindowState& window, const core::input::InputEvent& event);

}  // namespace zal::py::terminal_input
