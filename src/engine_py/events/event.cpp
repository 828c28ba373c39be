/*
 * Defines the Python `Event` type over PyEvent and the way the engine creates one. make_event
 * wraps a fresh PyEvent in a Python object and returns a pointer to that instance's own state. C++
 * fills the fields through that pointer and later reads the `stopped` and `cancelled` flags that
 * listeners set with `stop()` and `cancel()`. Python code can read the attributes but not assign
 * them.
 */
#include "engine_py/events/event.h"

#include <string>

namespace nb = nanobind;

namespace zal::py {

// A default-constructed nb::object holds no object at all, not None, so all 32 attributes are set
// to None here. An event kind then overwrites only the ones it uses.
PyEvent::PyEvent() {
    for (nb::object* field : {&type, &target, &current, &x, &y, &window_x, &window_y, &button, &delta_x,
                              &delta_y, &key, &repeat, &shift, &ctrl, &alt, &meta, &text, &old_value,
                              &new_value, &action, &value, &width, &height, &dark, &maximized, &active,
                              &titlebar_inset, &scale_factor, &related_target, &focus_visible, &side, &panel}) {
        *field = nb::none();
    }
}

EventObject make_event() {
    // The move policy makes the Python instance own its PyEvent, and inst_ptr points into that
    // instance, so the returned pointer is only good while `object` lives.
    nb::object object = nb::cast(PyEvent(), nb::rv_policy::move);
    return {object, nb::inst_ptr<PyEvent>(object)};
}

void bind_event(nb::module_& m) {
    nb::class_<PyEvent> event(m, "Event", "An input or window event delivered to a listener.");
#define ZAL_EVENT_ATTRIBUTE(name) event.def_ro(#name, &PyEvent::name)
    ZAL_EVENT_ATTRIBUTE(type);
    ZAL_EVENT_ATTRIBUTE(target);
    ZAL_EVENT_ATTRIBUTE(current);
    ZAL_EVENT_ATTRIBUTE(x);
    ZAL_EVENT_ATTRIBUTE(y);
    ZAL_EVENT_ATTRIBUTE(window_x);
    ZAL_EVENT_ATTRIBUTE(window_y);
    ZAL_EVENT_ATTRIBUTE(button);
    ZAL_EVENT_ATTRIBUTE(delta_x);
    ZAL_EVENT_ATTRIBUTE(delta_y);
    ZAL_EVENT_ATTRIBUTE(key);
    ZAL_EVENT_ATTRIBUTE(repeat);
    ZAL_EVENT_ATTRIBUTE(shift);
    ZAL_EVENT_ATTRIBUTE(ctrl);
    ZAL_EVENT_ATTRIBUTE(alt);
    ZAL_EVENT_ATTRIBUTE(meta);
    ZAL_EVENT_ATTRIBUTE(text);
    ZAL_EVENT_ATTRIBUTE(old_value);
    ZAL_EVENT_ATTRIBUTE(new_value);
    ZAL_EVENT_ATTRIBUTE(action);
    ZAL_EVENT_ATTRIBUTE(value);
    ZAL_EVENT_ATTRIBUTE(width);
    ZAL_EVENT_ATTRIBUTE(height);
    ZAL_EVENT_ATTRIBUTE(dark);
    ZAL_EVENT_ATTRIBUTE(maximized);
    ZAL_EVENT_ATTRIBUTE(active);
    ZAL_EVENT_ATTRIBUTE(titlebar_inset);
    ZAL_EVENT_ATTRIBUTE(scale_factor);
    ZAL_EVENT_ATTRIBUTE(related_target);
    ZAL_EVENT_ATTRIBUTE(focus_visible);
    ZAL_EVENT_ATTRIBUTE(side);
    ZAL_EVENT_ATTRIBUTE(panel);
#undef ZAL_EVENT_ATTRIBUTE
    event.def("stop", [](PyEvent& self) { self.stopped = true; });
    // Raises ValueError unless the event was marked cancellable, naming the event's type in the
    // message; the cast to std::string expects `type` to hold a str at this point.
    event.def("cancel", [](PyEvent& self) {
        if (!self.cancellable) {
            throw nb::value_error(("`" + nb::cast<std::string>(self.type) +
                                   "` can't be cancelled -- only `close_requested` can")
                                      .c_str());
        }
        self.cancelled = true;
    });
}

}  // namespace zal::py
