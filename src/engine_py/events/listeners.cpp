/*
 * Maps node and window event names to their enum values by position in two name tables, and
 * answers per-type questions: whether an event bubbles and whether it carries modifiers. An
 * unknown name raises ValueError that lists every valid name. `wants_event_payload` reads a Python
 * handler's signature to decide whether it is called with the Event. Two thread-local cells hold
 * the held modifiers and the keyboard-modality flag for every window on the calling thread.
 */
#include "engine_py/events/listeners.h"

#include <string>

#include "engine_core/support/text_quote.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::listeners {
namespace {

// Position i must name EventType value i, because `event_name` indexes by the enum and
// `parse_event` casts the found index back; "click" at index 5 becomes EventType::click.
constexpr std::array<std::string_view, 18> event_names = {
    "pointer_enter", "pointer_leave", "pointer_down", "pointer_move", "pointer_up", "click",
    "secondary_click", "wheel", "key_down", "key_up", "input", "focus", "unfocus", "change",
    "a11y_action", "dismiss", "scroll", "pointer_cancel"};

constexpr std::array<std::string_view, 10> window_event_names = {
    "resize", "color_scheme", "scale_factor", "close_requested", "closed", "maximized", "active",
    "titlebar_inset", "dock_target", "dock_drop"};

// Linear search that returns the first match. On a miss it throws ValueError carrying `what`
// ("node" or "window"), the quoted name and the joined list of valid names.
template <size_t N>
size_t find_name(const std::array<std::string_view, N>& names, std::string_view name, const char* what) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) return i;
    }
    throw nb::value_error(("unknown " + std::string(what) + " event " + core::quoted(name) +
                           " -- valid events: " + values::joined(names))
                              .c_str());
}

}  // namespace

// There is no bounds check, so `type` must be a declared enumerator.
std::string_view event_name(EventType type) { return event_names[size_t(type)]; }
std::string_view window_event_name(WindowEventType type) { return window_event_names[size_t(type)]; }

EventType parse_event(std::string_view name) { return EventType(find_name(event_names, name, "node")); }

WindowEventType parse_window_event(std::string_view name) {
    return WindowEventType(find_name(window_event_names, name, "window"));
}

// These five types reach only their target node; every other type bubbles.
bool bubbles(EventType type) {
    switch (type) {
        case EventType::pointer_enter:
        case EventType::pointer_leave:
        case EventType::change:
        case EventType::dismiss:
        case EventType::scroll: return false;
        default: return true;
    }
}

bool carries_modifiers(EventType type) {
    switch (type) {
        case EventType::pointer_enter:
        case EventType::pointer_leave:
        case EventType::pointer_down:
        case EventType::pointer_move:
        case EventType::pointer_up:
        case EventType::click:
        case EventType::secondary_click:
        case EventType::wheel:
        case EventType::key_down:
        case EventType::key_up:
        case EventType::pointer_cancel: return true;
        default: return false;
    }
}

// Skips *args, **kwargs and keyword-only parameters, and decides on the first parameter left.
// `lambda ev: ...` gives true, while `lambda ev=None: ...`, `lambda: ...` and `lambda *a: ...`
// give false.
bool wants_event_payload(nb::handle handler) {
    nb::module_ inspect = nb::module_::import_("inspect");
    nb::object signature = inspect.attr("signature")(handler);
    nb::object parameter_class = inspect.attr("Parameter");
    nb::object empty = parameter_class.attr("empty");
    nb::object var_positional = parameter_class.attr("VAR_POSITIONAL");
    nb::object var_keyword = parameter_class.attr("VAR_KEYWORD");
    nb::object keyword_only = parameter_class.attr("KEYWORD_ONLY");
    for (nb::handle parameter : signature.attr("parameters").attr("values")()) {
        nb::object kind = parameter.attr("kind");
        if (kind.equal(var_positional) || kind.equal(var_keyword) || kind.equal(keyword_only)) continue;
        return parameter.attr("default").is(empty);
    }
    return false;
}

// Each thread gets its own default-constructed value on first use. It is returned by reference so
// callers update it in place.
core::input::Modifiers& current_modifiers() {
    thread_local core::input::Modifiers modifiers;
    return modifiers;
}

bool& keyboard_modality() {
    thread_local bool keyboard = false;
    return keyboard;
}

}  // namespace zal::py::listeners
