// What a focused terminal sends its program for an input event: the bytes of named keys and
// typed text, and the control characters of the clipboard and letter shortcuts.
#pragma once

#include <optional>
#include <string>

#include "engine_core/input.h"

namespace zal::core::terminal {

// A named key's sequence or typed text; nothing for any other event. With application cursor
// keys on, the arrows, Home and End send SS3 (ESC O x) as programs expect then.
std::optional<std::string> input_bytes_for(const input::InputEvent& event, bool application_cursor_keys);

// Copy, Cut, Paste and letter shortcuts as the control character of their letter (Control+C
// is 0x03); nothing for any other event.
std::optional<std::string> control_bytes_for(const input::InputEvent& event);

}  // namespace zal::core::terminal
