/*
 * Drives a window from Python without a platform event loop. `simulate` turns an event name plus
 * keyword fields into core input events run through dispatch::process_input, or into direct node
 * and window deliveries, and `advance` moves a pinned clock forward and runs one animation frame.
 * Both lay the tree out against the window size in `handles` and end by firing scroll changes.
 * Simulated modifiers are written into the shared listeners::current_modifiers state only while
 * their events are processed, then put back. `on` and `off` keep at most one listener per window
 * event type.
 */
#include "engine_py/events/headless.h"

#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include <nanobind/stl/string.h>

#include "engine_core/support/text_quote.h"
#include "engine_core/support/utf8.h"
#include "engine_py/support/py_values.h"
#include "engine_py/animation/animation_frame.h"
#include "engine_py/events/dispatch.h"
#include "engine_py/events/scrolling.h"
#include "engine_py/support/error.h"
#include "engine_py/node/node.h"
#include "engine_py/node/callbacks.h"
#include "engine_py/node/handles.h"
#include "engine_py/events/simulate_fields.h"

namespace nb = nanobind;

namespace zal::py {

using core::NodeId;
using core::geometry::Point;
using listeners::EventType;
using listeners::WindowEventType;
namespace input = core::input;

// Gives the root definite available space equal to the stored window size, so layout boxes and
// window-space positions reflect the latest resize.
void layout_window(WindowState& window) {
    using core::layout::AvailableSpace;
    node_callbacks::layout(window.shared, window.root,
                           {AvailableSpace::definite(float(window.handles.width)),
                            AvailableSpace::definite(float(window.handles.height))});
}

namespace {

// Used only to list valid names in simulate's error message; the branches in simulate are what
// actually accept a name, so the two must be kept in step.
constexpr std::array<std::string_view, 23> simulatable = {
    "pointer_down", "pointer_up", "pointer_move", "pointer_enter", "pointer_leave", "click",
    "secondary_click", "wheel", "key_down", "key_up", "input", "focus", "unfocus", "a11y_action",
    "resize", "color_scheme", "scale_factor", "close_requested", "closed", "change", "maximized",
    "active", "titlebar_inset"};

// Checked by the `a11y_action` branch and listed in its error when the action is unknown.
constexpr std::array<std::string_view, 6> a11y_actions = {"increment", "decrement", "expand",
                                                          "collapse", "scroll_into_view", "set_value"};

// Runs `events` through input processing with the given modifiers held, then restores them.
void process_with_modifiers(WindowState& window, const input::Modifiers& modifiers,
                            std::initializer_list<input::InputEvent> events) {
    // `held` is a reference to the shared modifier state, so the old value is also restored when a
    // listener throws; otherwise the simulated modifiers would stay held for later events.
    input::Modifiers& held = listeners::current_modifiers();
    const input::Modifiers previous = held;
    held = modifiers;
    try {
        for (const auto& event : events) dispatch::process_input(window, event);
    } catch (...) {
        held = previous;
        throw;
    }
    held = previous;
}

// Three accepted shapes: node with x and y (local to the node), node alone (centre of its layout
// box, e.g. a 100x40 box gives local (50, 20)), or x and y alone (window space). Any other
// combination, including only one of x and y, goes to fields.fail.
Point pointer_position(WindowState& window, Fields& fields, std::optional<NodeId> node) {
    const std::optional<double> x = fields.number("x");
    const std::optional<double> y = fields.number("y");
    auto tree = window.shared.tree.borrow();
    if (node && x && y) return tree->local_to_window(*node, {*x, *y});
    if (node && !x && !y) {
        const core::layout::LayoutBox box = tree->layout(*node);
        return tree->local_to_window(*node, {box.width / 2.0, box.height / 2.0});
    }
    if (!node && x && y) return {*x, *y};
    fields.fail(" needs `node`, `x` and `y` (window space), or all three (local to node)");
}

// Omitting `button` means primary; a name button_from_name doesn't know raises ValueError listing
// the valid names.
uint8_t read_button(Fields& fields) {
    const std::optional<std::string> name = fields.string("button");
    if (!name) return input::button::primary;
    if (auto button = input::button_from_name(*name)) return *button;
    throw nb::value_error(("unknown button " + core::quoted(*name) +
                           " -- valid buttons: primary, secondary, middle, back, forward")
                              .c_str());
}

// Whether `text` holds exactly one character (one Unicode scalar value in UTF-8).
bool is_one_character(const std::string& text) { return !text.empty() && core::utf8::next(text, 0) == text.size(); }

// Used by branches that can't run without a target node.
NodeId required_node(Fields& fields, std::optional<NodeId> node) {
    if (!node) fields.fail(" needs `node`");
    return *node;
}

// KeyInput always goes first. A named key then adds KeyPressed or KeyReleased. Otherwise a press
// with Ctrl on a one-byte letter becomes a clipboard event or a Shortcut, and a press of one
// character with no Ctrl, Alt or Meta becomes Text. Releases never produce text or shortcuts.
void simulate_key(WindowState& window, Fields& fields, bool pressed) {
    const std::string key = fields.required(fields.string("key"), "key");
    const bool repeat = fields.boolean("repeat").value_or(false);
    const input::Modifiers modifiers = fields.modifiers();
    // Every field is read and done() called before the modifiers change or any input is processed.
    fields.done();
    input::Modifiers& held = listeners::current_modifiers();
    const input::Modifiers previous = held;
    held = modifiers;
    const auto restore = [&] { held = previous; };
    try {
        dispatch::process_input(window, input::KeyInput{key, pressed, repeat});
        // The named-key test comes first, so a named key never becomes a Shortcut or Text,
        // whatever modifiers are held.
        if (auto named = input::named_key_from_name(key)) {
            if (pressed) {
                dispatch::process_input(window, input::KeyPressed{modifiers.shift, *named});
            } else {
                dispatch::process_input(window, input::KeyReleased{modifiers.shift, *named});
            }
        } else if (pressed && modifiers.ctrl && key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
            // Lower-casing makes "X" and "x" behave alike; Ctrl+Shift+"C" yields
            // CopyTerminalSelection and Ctrl+"C" yields Copy.
            const char letter = char(std::tolower(static_cast<unsigned char>(key[0])));
            if (letter == 'x') {
                dispatch::process_input(window, input::Cut{});
            } else if (letter == 'v') {
                dispatch::process_input(window, input::Paste{});
            } else if (letter == 'c') {
                if (modifiers.shift) {
                    dispatch::process_input(window, input::CopyTerminalSelection{});
                } else {
                    dispatch::process_input(window, input::Copy{});
                }
            } else {
                // Other letters, e.g. Ctrl+"k", become Shortcut('k').
                dispatch::process_input(window, input::Shortcut{char32_t(letter)});
            }
        } else if (pressed && !modifiers.ctrl && !modifiers.alt && !modifiers.meta && is_one_character(key)) {
            // Shift is allowed here, so key "A" with shift produces Text "A" exactly as given.
            dispatch::process_input(window, input::Text{key});
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

}  // namespace

namespace {

// A node argument must be a Node from this window's tree and still alive; its id becomes the
// target or the origin for local coordinates.
void simulate(PyWindow& self, const std::string& event, nb::handle node_arg, nb::kwargs kwargs) {
    WindowState& window = self.state.check();
    std::optional<NodeId> node;
    if (!node_arg.is_none()) {
        if (!nb::isinstance<PyNode>(node_arg)) throw nb::type_error("simulate(): `node` must be a Node or None");
        NodeState& state = nb::cast<PyNode&>(node_arg).state.check();
        if (!state.shared.tree.same(window.shared.tree)) raise(EngineError::foreign_tree);
        state.check_alive();
        node = state.id;
    }
    // Layout runs before any field is read because pointer_position converts through the current
    // layout boxes.
    layout_window(window);

    Fields fields(event, kwargs);
    // Reads the position, then builds the events, then the modifiers, then checks for leftover
    // fields. Each generated event is processed in its own modifier scope, in order.
    const auto pointer = [&](auto make_events) {
        const Point at = pointer_position(window, fields, node);
        auto extra = make_events(at);
        const input::Modifiers modifiers = fields.modifiers();
        fields.done();
        for (auto& generated : extra) process_with_modifiers(window, modifiers, {generated});
    };
    using Events = std::vector<input::InputEvent>;

    if (event == "pointer_down" || event == "pointer_up") {
        const uint8_t button = read_button(fields);
        pointer([&](Point at) {
            return event == "pointer_down" ? Events{input::PointerPressed{at.x, at.y, button}}
                                           : Events{input::PointerReleased{at.x, at.y, button}};
        });
    } else if (event == "pointer_move" || event == "pointer_enter") {
        // pointer_enter is simulated as a move to the point; no separate enter input is produced.
        pointer([&](Point at) { return Events{input::PointerMoved{at.x, at.y}}; });
    } else if (event == "pointer_leave") {
        // Takes no fields and ignores `node`.
        fields.done();
        dispatch::process_input(window, input::PointerLeft{});
    } else if (event == "click" || event == "secondary_click") {
        // A press followed by a release at the same window point with the same button.
        const uint8_t button = event == "click" ? input::button::primary : input::button::secondary;
        pointer([&](Point at) {
            return Events{input::PointerPressed{at.x, at.y, button}, input::PointerReleased{at.x, at.y, button}};
        });
    } else if (event == "wheel") {
        const double delta_x = fields.number("delta_x").value_or(0.0);
        const double delta_y = fields.number("delta_y").value_or(0.0);
        pointer([&](Point at) {
            // The deltas are negated and given in pixels. For example delta_y=120 becomes a Wheel
            // with -120; omitted deltas are 0.
            return Events{input::Wheel{input::WheelUnit::pixels, -delta_x, -delta_y, at.x, at.y}};
        });
    } else if (event == "key_down" || event == "key_up") {
        simulate_key(window, fields, event == "key_down");
    } else if (event == "input") {
        const std::string text = fields.required(fields.string("text"), "text");
        fields.done();
        // The text goes in unchanged, with no modifier scope and no key events.
        dispatch::process_input(window, input::Text{text});
    } else if (event == "focus") {
        const NodeId target = required_node(fields, node);
        fields.done();
        // The mutable borrow is a temporary that ends with this statement, so the tree is no
        // longer borrowed when route_focus runs listeners. set_focus_to returns a value only when
        // focus actually moved.
        const auto moved = window.shared.tree.borrow_mut()->set_focus_to(target);
        if (moved) dispatch::route_focus(window.shared, moved->first, moved->second);
    } else if (event == "unfocus") {
        const NodeId target = required_node(fields, node);
        fields.done();
        std::optional<core::Tree::FocusMove> moved;
        {
            auto tree = window.shared.tree.borrow_mut();
            // Focus is cleared only if `target` holds it; otherwise nothing is delivered. The
            // inner block releases the borrow before route_focus.
            if (tree->focused == target) moved = tree->clear_focus();
        }
        if (moved) dispatch::route_focus(window.shared, moved->first, moved->second);
    } else if (event == "a11y_action") {
        const NodeId target = required_node(fields, node);
        const std::string action = fields.required(fields.string("action"), "action");
        // `value` is optional and passed to listeners as-is, or as None.
        nb::object value = fields.take("value").value_or(nb::none());
        if (std::find(a11y_actions.begin(), a11y_actions.end(), action) == a11y_actions.end()) {
            throw nb::value_error(("unknown a11y action " + core::quoted(action) + " -- valid actions: " +
                                   values::joined(a11y_actions))
                                      .c_str());
        }
        fields.done();
        // Delivered with no window point, since no pointer position is involved.
        dispatch::deliver(window.shared, EventType::a11y_action, target, std::nullopt, [&](PyEvent& ev) {
            ev.action = nb::str(action.c_str());
            ev.value = value;
        });
        // Whatever the listeners did, the action's default follows.
        if (action == "scroll_into_view") window.shared.tree.borrow_mut()->scroll_into_view(target);
    } else if (event == "resize") {
        const double width = fields.required(fields.number("width"), "width");
        const double height = fields.required(fields.number("height"), "height");
        fields.done();
        if (!std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0) {
            throw nb::value_error("`resize` needs a finite, non-negative width and height");
        }
        // The clamp keeps the conversion in range for uint32_t. A width of 5e9 is stored as
        // 4294967295, while Resized and the event still carry 5e9.
        window.handles.width = uint32_t(std::min(width, 4294967295.0));
        window.handles.height = uint32_t(std::min(height, 4294967295.0));
        dispatch::process_input(window, input::Resized{float(width), float(height)});
        // Unlike the `resize` method, this path also delivers the window-level `resize` event.
        dispatch::deliver_window(window, WindowEventType::resize, [&](PyEvent& ev) {
            ev.width = nb::float_(width);
            ev.height = nb::float_(height);
        });
    } else if (event == "color_scheme") {
        const bool dark = fields.required(fields.boolean("dark"), "dark");
        fields.done();
        // Delivered on every call, even when `dark` matches the previous call; no value is stored.
        dispatch::deliver_window(window, WindowEventType::color_scheme, [&](PyEvent& ev) { ev.dark = nb::bool_(dark); });
    } else if (event == "scale_factor") {
        const double factor = fields.required(fields.number("scale_factor"), "scale_factor");
        fields.done();
        dispatch::deliver_window(window, WindowEventType::scale_factor,
                                 [&](PyEvent& ev) { ev.scale_factor = nb::float_(factor); });
    } else if (event == "close_requested" || event == "closed") {
        fields.done();
        // Only delivers the window event.
        dispatch::deliver_window(window, event == "closed" ? WindowEventType::closed : WindowEventType::close_requested);
    } else if (event == "change") {
        // Always raises: `change` comes only from a real text edit.
        throw nb::value_error("`change` fires when a text_input's text changes -- simulate `input` or `key_down` instead");
    } else if (event == "maximized" || event == "active") {
        const bool value = fields.required(fields.boolean(event), event);
        fields.done();
        const bool is_maximized = event == "maximized";
        // update_window_state delivers only when the value differs from the stored one, so
        // simulating active=True twice fires `active` once.
        dispatch::update_window_state(
            window, is_maximized ? window.handles.maximized : window.handles.active, value,
            is_maximized ? WindowEventType::maximized : WindowEventType::active,
            [&](PyEvent& ev) { (is_maximized ? ev.maximized : ev.active) = nb::bool_(value); });
    } else if (event == "titlebar_inset") {
        const double height = fields.required(fields.number("height"), "height");
        const double width = fields.required(fields.number("width"), "width");
        fields.done();
        // Stored as a (height, width) pair, and listeners see a tuple in the same order.
        dispatch::update_window_state(window, window.handles.titlebar_inset, std::pair{height, width},
                                      WindowEventType::titlebar_inset,
                                      [&](PyEvent& ev) { ev.titlebar_inset = nb::make_tuple(height, width); });
    } else {
        throw nb::value_error(("simulate can't deliver " + core::quoted(event) + " -- valid events: " + values::joined(simulatable))
                                  .c_str());
    }
    // Runs after every branch that returns normally, so scroll offsets changed by the simulated
    // input reach their listeners.
    scrolling::fire_scroll_changes(window.shared);
}

// Rejects NaN, infinities and negatives. The step is converted to nanoseconds, for example 16 ms
// to 16,000,000 ns. The clock is then pinned to its current time plus that step, and one animation
// frame, a layout and scroll-change delivery run at that instant.
void advance(PyWindow& self, double ms) {
    WindowState& window = self.state.check();
    if (!std::isfinite(ms) || ms < 0) {
        throw nb::value_error(("advance(ms): ms must be a non-negative number, got " + values::number_text(ms)).c_str());
    }
    node_handles::reclaim();
    // Saturates at the clock's end rather than wrapping for absurdly long steps.
    const auto duration = std::chrono::duration_cast<Instant::duration>(
        std::chrono::nanoseconds(std::llround(std::min(ms * 1e6, 9.0e18))));
    Instant now;
    {
        auto clock = window.shared.clock.borrow_mut();
        const Instant base = clock->now();
        // Checked before adding so the sum cannot go past Instant::max; the clock stops there
        // instead.
        clock->pinned = duration > Instant::max() - base ? Instant::max() : base + duration;
        now = *clock->pinned;
    }
    animation_frame(window, now);
    layout_window(window);
    scrolling::fire_scroll_changes(window.shared);
}

// Updates the stored size and dispatches Resized straight from the root, then runs the tree's
// outcome. It delivers no window `resize` event and doesn't lay out.
void resize(PyWindow& self, uint32_t width, uint32_t height) {
    WindowState& window = self.state.check();
    window.handles.width = width;
    window.handles.height = height;
    const input::InputEvent resized = input::Resized{float(width), float(height)};
    input::DispatchOutcome outcome;
    // The borrow guard is a temporary released at the end of this statement, before
    // run_dispatch_outcome calls back into Python.
    outcome = window.shared.tree.borrow_mut()->dispatch(window.root, resized);
    dispatch::run_dispatch_outcome(window, outcome, resized);
}

void window_on(PyWindow& self, const std::string& event, nb::handle handler) {
    WindowState& window = self.state.check();
    const WindowEventType type = listeners::parse_window_event(event);
    const bool wants_event = listeners::wants_event_payload(handler);
    // Replaces any listener already stored for this type. Whether it receives the Event is decided
    // once, at registration.
    window.listeners[uint8_t(type)] = StoredCallback{nb::borrow(handler), wants_event};
}

void window_off(PyWindow& self, const std::string& event) {
    WindowState& window = self.state.check();
    const WindowEventType type = listeners::parse_window_event(event);
    const auto found = window.listeners.find(uint8_t(type));
    // Removing a type with no listener does nothing.
    if (found == window.listeners.end()) return;
    // The callable is moved out before erasing, so its reference is dropped only after the map
    // entry is gone; any code run when it is released sees the map without it.
    const StoredCallback removed = std::move(found->second);
    window.listeners.erase(found);
}

}  // namespace

void bind_window_input(nb::class_<PyWindow>& window_class) {
    // `fields` collects the remaining keyword arguments for simulate, and `on` accepts None as a
    // handler.
    window_class.def("simulate", &simulate, nb::arg("event"), nb::arg("node") = nb::none(), nb::arg("fields"))
        .def("advance", &advance, nb::arg("ms"))
        .def("resize", &resize, nb::arg("width"), nb::arg("height"))
        .def("on", &window_on, nb::arg("event"), nb::arg("handler").none())
        .def("off", &window_off, nb::arg("event"));
}

}  // namespace zal::py
