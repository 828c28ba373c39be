/*
 * Turns a window's raw input into Python listener calls. process_input first updates keyboard
 * modality and the wheel direction. Under one mutable borrow, it picks the raw event's target and
 * lets the core tree dispatch the event. With the tree released, it then delivers the raw event,
 * handles drag-region presses, fires dismiss for the layers a press closed, and routes the tree's
 * outcome (click, hover, text change or focus) through deliver. deliver builds the path up from
 * the target and creates an event object only if some node on it listens. It re-reads the tree and
 * the handler map before each call, because listeners may change both. Exceptions raised by Python
 * listeners are logged and never propagate.
 */
#include "engine_py/events/dispatch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nanobind/stl/string.h>

#include "engine_core/support/log.h"
#include "engine_platform/clipboard.h"
#include "engine_platform/desktop_settings.h"
#include "engine_py/events/scrolling.h"
#include "engine_py/node/node.h"
#include "engine_py/window/dock.h"
#include "engine_py/window/window_control.h"

namespace nb = nanobind;

namespace zal::py::dispatch {

using core::NodeId;
using core::geometry::Point;
using listeners::EventType;
using listeners::WindowEventType;
namespace input = core::input;

namespace {

constexpr const char* log_target = "engine_py::dispatch";

// The listener stored for (node, event), if any; looked up afresh at every step, so that
// listeners added or removed during a delivery count.
std::optional<StoredCallback> listener_for(const WindowShared& shared, NodeId node, EventType type) {
    auto map = shared.handlers.borrow();
    const auto found = map->find(NodeHandlerKey{node, listeners::key_of(type)});
    if (found == map->end()) return std::nullopt;
    // The callable is copied out so that the handler-map borrow ends before the listener runs.
    return StoredCallback{found->second.callable, found->second.wants_event};
}

// The stored flag decides whether the listener is called with the event or with no arguments.
void call_listener(const StoredCallback& listener, const nb::object& event) {
    try {
        if (listener.wants_event) {
            listener.callable(event);
        } else {
            listener.callable();
        }
    } catch (nb::python_error& error) {
        log_uncaught_exception(error);
    }
}

std::vector<NodeId> delivery_path(const core::Tree& tree, EventType type, NodeId target) {
    std::vector<NodeId> path;
    // Climbs from the target through its parents. A non-bubbling type stops after the target, and
    // a layer stops the walk at itself, so nothing beneath a layer sees the event.
    for (const core::Node* node = tree.get(target); node; node = node->parent ? tree.get(*node->parent) : nullptr) {
        path.push_back(node->id);
        if (!listeners::bubbles(type) || tree.is_layer(node->id)) break;
    }
    return path;
}

nb::object float_object(double value) { return nb::float_(value); }

void set_modifiers(PyEvent& event) {
    const input::Modifiers& modifiers = listeners::current_modifiers();
    event.shift = nb::bool_(modifiers.shift);
    event.ctrl = nb::bool_(modifiers.ctrl);
    event.alt = nb::bool_(modifiers.alt);
    event.meta = nb::bool_(modifiers.meta);
}

nb::object button_object(uint8_t button) {
    const std::string_view name = input::button_name(button);
    return nb::str(name.data(), name.size());
}

std::optional<NodeId> node_or_none(const core::Tree& tree, std::optional<NodeId> id) {
    // The id is kept only while the tree still holds it, so a stale capture or focus falls back to
    // the next choice.
    return id && tree.contains(*id) ? id : std::nullopt;
}

// The node a raw event is aimed at, decided before the tree reacts to it; `input_hit` is the
// input hit test at the event's pointer position.
std::optional<NodeId> target_before(const core::Tree& tree, NodeId root, const input::InputEvent& event,
                                    std::optional<NodeId> input_hit) {
    return std::visit(
        [&](const auto& e) -> std::optional<NodeId> {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, input::PointerMoved> || std::is_same_v<E, input::PointerPressed> ||
                          std::is_same_v<E, input::PointerReleased>) {
                // A captured node gets move, press and release events wherever the pointer is;
                // otherwise the hit node gets them.
                if (auto captured = node_or_none(tree, tree.captured)) return captured;
                return input_hit;
            } else if constexpr (std::is_same_v<E, input::Wheel>) {
                return input_hit;
            } else if constexpr (std::is_same_v<E, input::KeyInput>) {
                // Keys go to the focused node, or to the root when nothing is focused.
                if (auto focused = node_or_none(tree, tree.focused)) return focused;
                return root;
            } else if constexpr (std::is_same_v<E, input::Text>) {
                auto focused = node_or_none(tree, tree.focused);
                // Text reaches only a focused text_input node; otherwise there is no raw target.
                if (focused && std::holds_alternative<core::TextInputKind>(tree.get(*focused)->kind)) return focused;
                return std::nullopt;
            } else {
                return std::nullopt;
            }
        },
        event);
}

void route_input(WindowState& window, const input::InputEvent& event, std::optional<NodeId> target) {
    const WindowShared& shared = window.shared;
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, input::PointerMoved>) {
                if (target) deliver(shared, EventType::pointer_move, *target, Point{e.x, e.y});
            } else if constexpr (std::is_same_v<E, input::PointerPressed>) {
                if (target) {
                    deliver(shared, EventType::pointer_down, *target, Point{e.x, e.y},
                            [&](PyEvent& ev) { ev.button = button_object(e.button); });
                }
            } else if constexpr (std::is_same_v<E, input::PointerReleased>) {
                if (target) {
                    deliver(shared, EventType::pointer_up, *target, Point{e.x, e.y},
                            [&](PyEvent& ev) { ev.button = button_object(e.button); });
                }
                // Any release ends pointer capture, even when there was no target.
                shared.tree.borrow_mut()->set_pointer_capture(std::nullopt);
            } else if constexpr (std::is_same_v<E, input::Wheel>) {
                if (!target) return;
                // Line steps are converted to pixels, and the sign is flipped. For example, a
                // delta_y of 2 lines is delivered as -2 * pixels_per_line.
                const double scale = e.unit == input::WheelUnit::lines ? input::pixels_per_line : 1.0;
                deliver(shared, EventType::wheel, *target, Point{e.x, e.y}, [&](PyEvent& ev) {
                    ev.delta_x = float_object(-e.delta_x * scale);
                    ev.delta_y = float_object(-e.delta_y * scale);
                });
            } else if constexpr (std::is_same_v<E, input::KeyInput>) {
                if (!target) return;
                deliver(shared, e.pressed ? EventType::key_down : EventType::key_up, *target, std::nullopt,
                        [&](PyEvent& ev) {
                            ev.key = nb::str(e.key.c_str());
                            ev.repeat = nb::bool_(e.repeat);
                        });
            } else if constexpr (std::is_same_v<E, input::Text>) {
                if (target) {
                    deliver(shared, EventType::input, *target, std::nullopt,
                            [&](PyEvent& ev) { ev.text = nb::str(e.text.c_str()); });
                }
            }
        },
        event);
}

bool has_click_listener(const WindowShared& shared, NodeId node) {
    return listener_for(shared, node, EventType::click).has_value();
}

// Whether a press on `target` lands in a drag region: the nearest ancestor with a region
// says drag, and nothing interactive lies in between.
bool in_drag_region(const WindowState& window, NodeId target) {
    auto tree = window.shared.tree.borrow();
    for (const core::Node* node = tree->get(target); node; node = node->parent ? tree->get(*node->parent) : nullptr) {
        // An explicit none region ends the walk as not draggable, and a drag region makes the
        // press draggable; any other region keeps climbing.
        if (node->window_region == core::WindowRegion::none) return false;
        if (node->window_region == core::WindowRegion::drag) return true;
        const bool interactive = node->access.is_focusable() ||
                                 std::holds_alternative<core::TextInputKind>(node->kind) ||
                                 std::holds_alternative<core::TerminalKind>(node->kind);
        // Before any drag region is reached, an interactive, captured, root or clickable node
        // makes the press an ordinary one.
        if (interactive || node->id == tree->captured || node->id == window.root) return false;
        if (has_click_listener(window.shared, node->id)) return false;
    }
    return false;
}

// A primary or secondary press on a drag region moves the window, opens its system menu, or
// (double click) does what a title-bar double click does.
void handle_drag_region(WindowState& window, const input::PointerPressed& press, std::optional<NodeId> target) {
    // A fullscreen window never drags. Only the primary button counts, or the secondary when the
    // window has a system menu.
    if (window.handles.fullscreen || !target) return;
    if (press.button != input::button::primary &&
        !(press.button == input::button::secondary && window.handles.system_menu)) {
        return;
    }
    if (!in_drag_region(window, *target)) return;
    const Point at{press.x, press.y};
    if (press.button == input::button::secondary) {
        window_control::show_system_menu(window, at);
    } else {
        const Instant now = window.now();
        const auto& last = window.last_drag_press;
        // A double click needs the previous drag press to lie within the desktop's interval and
        // within 4 pixels. For example, presses at (10,10) and (13,14) are 5 apart, so they count
        // as two single presses.
        const bool double_click = last && now - last->first <= platform::desktop::double_click_interval() &&
                                  std::hypot(at.x - last->second.x, at.y - last->second.y) <= 4.0;
        if (double_click) {
            switch (platform::desktop::titlebar_double_click_action()) {
                case platform::desktop::TitlebarAction::toggle_maximize: window_control::toggle_maximize(window); break;
                case platform::desktop::TitlebarAction::minimize: window_control::minimize(window); break;
                case platform::desktop::TitlebarAction::none: break;
            }
            // Clearing the last press keeps a third quick press from counting as another double
            // click.
            window.last_drag_press.reset();
        } else {
            // The windowing library's hit test has already started the OS move of an open window.
            window.last_drag_press = {now, at};
        }
    }
    // The tree's pending press is cancelled and its node, or else the target, gets pointer_cancel.
    // press_became_drag makes process_input swallow the matching release.
    const std::optional<NodeId> cancelled = window.shared.tree.borrow_mut()->cancel_press();
    window.press_became_drag = true;
    deliver(window.shared, EventType::pointer_cancel, cancelled.value_or(*target), at);
}

std::string focused_text_input_selection(const WindowShared&) {
    // Selections belong to text editing; an empty text means nothing is selected.
    return {};
}

void run_shortcuts(WindowState& window, const input::InputEvent& event) {
    if (std::holds_alternative<input::Paste>(event)) {
        // Pasted text is fed back through process_input as a Text event, so it reaches the focused
        // text_input as typed text does.
        if (auto text = platform::clipboard::read()) process_input(window, input::Text{*text});
    } else if (std::holds_alternative<input::Copy>(event)) {
        const std::string selected = focused_text_input_selection(window.shared);
        // A failed write is logged by the clipboard.
        if (!selected.empty()) platform::clipboard::write(selected);
    }
}

}  // namespace

bool is_drag_point(const WindowState& window, Point at) {
    if (window.handles.fullscreen) return false;
    std::optional<NodeId> target;
    {
        auto tree = window.shared.tree.borrow();
        // Uses the same input hit test and region walk as a press goes through, so a caller can
        // ask ahead of the press whether a point drags.
        target = tree->hit_test_input(window.root, at);
    }
    return target && in_drag_region(window, *target);
}

void log_uncaught_exception(nb::python_error& error) {
    std::string formatted;
    try {
        // An exception raised by the call itself (a wrong argument count) has no traceback.
        const nb::handle traceback_or_none = error.traceback() ? error.traceback() : nb::none();
        nb::module_ traceback = nb::module_::import_("traceback");
        // format_exception returns a list of lines, which are joined into one string.
        nb::object lines = traceback.attr("format_exception")(error.type(), error.value(), traceback_or_none);
        formatted = nb::cast<std::string>(nb::str("").attr("join")(lines));
    } catch (const std::exception&) {
        // If formatting fails, the exception's own message is logged instead.
        formatted = error.what();
    }
    core::log::error(log_target, "uncaught exception in a Python callback", {{"traceback", formatted}});
}

void deliver(const WindowShared& shared, EventType type, NodeId target, std::optional<Point> window_point,
             const FieldSetter& set_fields) {
    std::vector<NodeId> path;
    {
        auto tree = shared.tree.borrow();
        path = delivery_path(*tree, type, target);
    }
    const bool anyone_listens = std::any_of(path.begin(), path.end(), [&](NodeId node) {
        return listener_for(shared, node, type).has_value();
    });
    // When no node on the path listens, no event object is built at all.
    if (!anyone_listens) return;

    auto [object, event] = make_event();
    const std::string_view name = listeners::event_name(type);
    event->type = nb::str(name.data(), name.size());
    // target stays the original node for the whole walk, while current changes for each listener
    // below.
    event->target = make_node_handle(target, shared);
    if (set_fields) set_fields(*event);
    if (window_point) {
        event->window_x = float_object(window_point->x);
        event->window_y = float_object(window_point->y);
    }
    if (listeners::carries_modifiers(type)) set_modifiers(*event);

    for (const NodeId node : path) {
        // A node freed by an earlier listener ends the walk: what lay above it is no longer
        // on the target's way up.
        if (!shared.tree.borrow()->contains(node)) break;
        const std::optional<StoredCallback> listener = listener_for(shared, node, type);
        if (!listener) continue;
        std::optional<Point> local;
        // Coordinates are converted to each listening node's local space. When that yields
        // nothing, x and y keep the values set for an earlier node.
        if (window_point) local = shared.tree.borrow()->window_to_local(node, *window_point);
        event->current = make_node_handle(node, shared);
        if (local) {
            event->x = float_object(local->x);
            event->y = float_object(local->y);
        }
        call_listener(*listener, object);
        // Stopping only matters for bubbling types, since a non-bubbling path holds the target
        // alone.
        if (event->stopped && listeners::bubbles(type)) break;
    }
}

bool deliver_window(WindowState& window, WindowEventType type, const FieldSetter& set_fields) {
    // Window listeners are keyed by the numeric event type. With none registered, nothing is
    // delivered and the result is not cancelled.
    const auto found = window.listeners.find(uint8_t(type));
    if (found == window.listeners.end()) return false;
    const StoredCallback listener{found->second.callable, found->second.wants_event};
    auto [object, event] = make_event();
    const std::string_view name = listeners::window_event_name(type);
    event->type = nb::str(name.data(), name.size());
    // Only close_requested can be cancelled. The return value tells the caller whether a listener
    // cancelled it.
    event->cancellable = type == WindowEventType::close_requested;
    if (set_fields) set_fields(*event);
    call_listener(listener, object);
    return event->cancelled;
}

void route_focus(const WindowShared& shared, std::optional<NodeId> old_node, std::optional<NodeId> new_node) {
    bool old_alive = false;
    {
        auto tree = shared.tree.borrow();
        // A freed old node gets no unfocus event, though it is still passed as related_target of
        // the focus event.
        old_alive = old_node && tree->contains(*old_node);
    }
    const auto handle_or_none = [&](std::optional<NodeId> id) {
        return id ? make_node_handle(*id, shared) : nb::none();
    };
    if (old_alive) {
        deliver(shared, EventType::unfocus, *old_node, std::nullopt,
                [&](PyEvent& ev) { ev.related_target = handle_or_none(new_node); });
    }
    if (new_node) {
        // focus_visible reports whether keyboard input last moved focus, as process_input tracks
        // it.
        const bool visible = listeners::keyboard_modality();
        deliver(shared, EventType::focus, *new_node, std::nullopt, [&](PyEvent& ev) {
            ev.related_target = handle_or_none(old_node);
            ev.focus_visible = nb::bool_(visible);
        });
    }
}

void deliver_change(const WindowShared& shared, NodeId node, const std::string& old_text) {
    std::string new_text;
    {
        auto tree = shared.tree.borrow();
        const core::Node* record = tree->get(node);
        const auto* field = record ? std::get_if<core::TextInputKind>(&record->kind) : nullptr;
        // Only text_input nodes report change; a freed node or any other kind sends nothing.
        if (!field) return;
        new_text = field->field.text;
    }
    deliver(shared, EventType::change, node, std::nullopt, [&](PyEvent& ev) {
        ev.old_value = nb::str(old_text.data(), old_text.size());
        ev.new_value = nb::str(new_text.data(), new_text.size());
    });
}

namespace {

void route_hover(const WindowShared& shared, std::optional<NodeId> old_node, std::optional<NodeId> new_node,
                 std::optional<Point> at) {
    std::vector<NodeId> old_chain, new_chain;
    {
        auto tree = shared.tree.borrow();
        const auto chain_of = [&](std::optional<NodeId> start, std::vector<NodeId>& chain) {
            // Each chain runs from its node up to the root, inclusive, innermost first.
            for (const core::Node* node = start ? tree->get(*start) : nullptr; node;
                 node = node->parent ? tree->get(*node->parent) : nullptr) {
                chain.push_back(node->id);
            }
        };
        chain_of(old_node, old_chain);
        chain_of(new_node, new_chain);
    }
    const auto in = [](const std::vector<NodeId>& chain, NodeId id) {
        return std::find(chain.begin(), chain.end(), id) != chain.end();
    };
    // Leave goes innermost first to nodes no longer under the pointer; enter then goes outermost
    // first to newly entered ones. For example, moving from C inside B inside A onto D inside A
    // sends leave to C and then B, then enter to D.
    for (const NodeId node : old_chain) {
        if (!in(new_chain, node)) deliver(shared, EventType::pointer_leave, node, at);
    }
    for (auto it = new_chain.rbegin(); it != new_chain.rend(); ++it) {
        if (!in(old_chain, *it)) deliver(shared, EventType::pointer_enter, *it, at);
    }
}

std::optional<Point> pointer_of(const input::InputEvent& event) {
    // Only a release carries a click position; other causes, such as a key, give no point.
    if (const auto* released = std::get_if<input::PointerReleased>(&event)) return Point{released->x, released->y};
    return std::nullopt;
}

}  // namespace

void run_dispatch_outcome(WindowState& window, const input::DispatchOutcome& outcome, const input::InputEvent& cause) {
    const WindowShared& shared = window.shared;
    std::visit(
        [&](const auto& o) {
            using O = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<O, input::Click> || std::is_same_v<O, input::SecondaryClick>) {
                const EventType type = std::is_same_v<O, input::Click> ? EventType::click : EventType::secondary_click;
                const std::optional<Point> at = pointer_of(cause);
                const auto* released = std::get_if<input::PointerReleased>(&cause);
                deliver(shared, type, o.node, at, [&](PyEvent& ev) {
                    if (released) ev.button = button_object(released->button);
                });
            } else if constexpr (std::is_same_v<O, input::Hover>) {
                std::optional<Point> at;
                if (const auto* moved = std::get_if<input::PointerMoved>(&cause)) at = Point{moved->x, moved->y};
                route_hover(shared, o.old_node, o.new_node, at);
            } else if constexpr (std::is_same_v<O, input::TextChanged>) {
                deliver_change(shared, o.node, o.old_text);
            } else if constexpr (std::is_same_v<O, input::FocusChange>) {
                route_focus(shared, o.old_node, o.new_node);
            }
        },
        outcome);
}

input::DispatchOutcome process_input(WindowState& window, const input::InputEvent& original) {
    input::InputEvent event = original;
    // Which input last moved focus decides whether focus shows a keyboard ring.
    if (std::holds_alternative<input::PointerPressed>(event)) listeners::keyboard_modality() = false;
    if (const auto* key = std::get_if<input::KeyInput>(&event); key && key->pressed) {
        const input::Modifiers& held = listeners::current_modifiers();
        // A press with ctrl, alt or meta held leaves modality unchanged.
        if (!held.ctrl && !held.alt && !held.meta) listeners::keyboard_modality() = true;
    }
    // Shift turns a vertical wheel horizontal.
    if (auto* wheel = std::get_if<input::Wheel>(&event);
        wheel && listeners::current_modifiers().shift && wheel->delta_x == 0 && wheel->delta_y != 0) {
        // For example, a wheel delta of (0, 3) with shift held becomes (3, 0).
        wheel->delta_x = wheel->delta_y;
        wheel->delta_y = 0;
    }

    std::optional<NodeId> target;
    input::DispatchOutcome outcome;
    {
        auto tree = window.shared.tree.borrow_mut();
        const std::optional<Point> at = input::pointer_position(event);
        const std::optional<NodeId> input_hit = at ? tree->hit_test_input(window.root, *at) : std::nullopt;
        // The target is chosen before dispatch, which may change capture or focus.
        target = target_before(*tree, window.root, event, input_hit);
        // Comparing the count before and after dispatch shows whether this press closed a layer.
        const size_t dismissals = tree->pending_dismiss.size();
        outcome = tree->dispatch(window.root, event, input_hit);
        // A press that dismissed layers ends there: it reaches nothing beneath them.
        if (std::holds_alternative<input::PointerPressed>(event) && tree->pending_dismiss.size() > dismissals) {
            target.reset();
        }
    }

    bool deliver_raw = true;
    // After a press became a window drag, the matching release is swallowed once and the flag is
    // cleared.
    if (std::holds_alternative<input::PointerReleased>(event) && window.press_became_drag) {
        window.press_became_drag = false;
        deliver_raw = false;
    }
    // Each press starts with the flag cleared; handle_drag_region may set it again below, after
    // the raw pointer_down has been delivered.
    if (std::holds_alternative<input::PointerPressed>(event)) window.press_became_drag = false;
    if (deliver_raw) route_input(window, event, target);
    if (const auto* press = std::get_if<input::PointerPressed>(&event)) handle_drag_region(window, *press, target);

    std::vector<NodeId> dismissed;
    // The list is taken out of the tree, so dismissals that listeners cause are left for a later
    // input rather than added to this loop.
    std::swap(dismissed, window.shared.tree.borrow_mut()->pending_dismiss);
    for (const NodeId layer : dismissed) {
        // A layer an earlier `dismiss` listener hid is no longer owed one.
        if (window.shared.tree.borrow()->is_layer(layer)) deliver(window.shared, EventType::dismiss, layer, std::nullopt);
    }

    dock_drag(window, event);
    run_dispatch_outcome(window, outcome, event);
    run_shortcuts(window, event);
    scrolling::scroll_by_key_input(window.shared, event);
    // Scroll change events fire last, after every step that may have moved an offset for this
    // input.
    scrolling::fire_scroll_changes(window.shared);
    return outcome;
}

}  // namespace zal::py::dispatch
