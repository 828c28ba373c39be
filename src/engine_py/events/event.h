// The Python `Event` class: one object per delivery, reused across the bubbling steps.
#pragma once

#include <nanobind/nanobind.h>

namespace zal::py {

struct PyEvent {
    // Every attribute is None unless the event kind sets it.
    nanobind::object type, target, current, x, y, window_x, window_y, button, delta_x, delta_y, key,
        repeat, shift, ctrl, alt, meta, text, old_value, new_value, action, value, width, height, dark,
        maximized, active, titlebar_inset, scale_factor, related_target, focus_visible, side, panel;
    bool stopped = false;
    bool cancelled = false;
    bool cancellable = false;

    PyEvent();
};

// A new Python Event object and its C++ state, which stays valid while the object lives.
struct EventObject {
    nanobind::object object;
    PyEvent* state;
};
EventObject make_event();

void bind_event(nanobind::module_& m);

}  // namespace zal::py
