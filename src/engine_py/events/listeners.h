// Listener vocabulary and registration: node and window event names, the arity test, and
// the per-thread modifier and keyboard-modality cells.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <nanobind/nanobind.h>

#include "engine_core/input.h"
#include "engine_py/events/handlers.h"

namespace zal::py::listeners {

enum class EventType : uint8_t {
    pointer_enter, pointer_leave, pointer_down, pointer_move, pointer_up, click, secondary_click, wheel,
    key_down, key_up, input, focus, unfocus, change, a11y_action, dismiss, scroll, pointer_cancel
};

enum class WindowEventType : uint8_t {
    resize, color_scheme, scale_factor, close_requested, closed, maximized, active, titlebar_inset,
    dock_target, dock_drop
};

std::string_view event_name(EventType type);
std::string_view window_event_name(WindowEventType type);
// Raise ValueError for a name outside the vocabulary.
EventType parse_event(std::string_view name);
WindowEventType parse_window_event(std::string_view name);

bool bubbles(EventType type);
// Whether the event carries the modifier state (shift, ctrl, alt, meta).
bool carries_modifiers(EventType type);

inline HandlerKey key_of(EventType type) { return HandlerKey{uint8_t(type)}; }

// Whether `handler` takes the Event: its first positional parameter has no default.
// Errors of inspect.signature propagate.
bool wants_event_payload(nanobind::handle handler);

// Per-thread cells shared by every window of the thread.
core::input::Modifiers& current_modifiers();
bool& keyboard_modality();

}  // namespace zal::py::listeners
