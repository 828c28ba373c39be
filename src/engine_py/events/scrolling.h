// The binding's part in scrolling: `scroll` events for offsets that moved, and scrolling by
// keys, which must see the Python listeners on the way to the scroll view.
#pragma once

#include "engine_core/input.h"
#include "engine_py/window/window_shared.h"

namespace zal::py::scrolling {

// Delivers `scroll` to each scroll view whose offset moved since it was last reported.
void fire_scroll_changes(const WindowShared& shared);

// Scrolls for a named key pressed with the focus inside a scroll view, unless a `key_down`
// listener or a text input on the way there takes the key.
void scroll_by_key_input(const WindowShared& shared, const core::input::InputEvent& event);

}  // namespace zal::py::scrolling
