/*
 * Adds the input-side methods to the Python Node class. Each method first checks the handle and
 * that the node is still alive, then works on the window's shared handler map or tree. Listeners
 * are keyed by node id and event type, so a node holds at most one listener per event, and `on`
 * replaces any earlier one. `focus` and `scroll_into_view` lay the node's tree out first so
 * positions are current, then route focus events or deliver `scroll` events.
 */
#include "engine_py/events/node_events.h"

#include <nanobind/stl/string.h>

#include "engine_py/events/dispatch.h"
#include "engine_py/events/listeners.h"
#include "engine_py/events/scrolling.h"
#include "engine_py/node/callbacks.h"

namespace nb = nanobind;

namespace zal::py {
namespace {

void on(PyNode& self, const std::string& event, nb::handle handler) {
    NodeState& state = self.state.check();
    state.check_alive();
    const listeners::EventType type = listeners::parse_event(event);
    // An unknown event name, or a handler that `inspect.signature` rejects, raises here before the
    // map is touched. This also keeps the inspect calls outside the borrow.
    const bool wants_event = listeners::wants_event_payload(handler);
    StoredCallback replaced;
    {
        auto map = state.shared.handlers.borrow_mut();
        // `operator[]` creates an empty slot when none exists; `std::exchange` moves the old
        // listener into `replaced`.
        StoredCallback& slot = (*map)[NodeHandlerKey{state.id, listeners::key_of(type)}];
        replaced = std::exchange(slot, StoredCallback{nb::borrow(handler), wants_event});
    }
    // `replaced` releases the earlier listener here, outside the borrow.
}

void off(PyNode& self, const std::string& event) {
    NodeState& state = self.state.check();
    state.check_alive();
    const listeners::EventType type = listeners::parse_event(event);
    // Like `replaced` in `on`, the removed listener is moved out under the borrow and destroyed
    // when the function returns, after the borrow ends. A missing listener is not an error.
    std::optional<StoredCallback> removed;
    {
        auto map = state.shared.handlers.borrow_mut();
        const auto found = map->find(NodeHandlerKey{state.id, listeners::key_of(type)});
        if (found == map->end()) return;
        removed = std::move(found->second);
        map->erase(found);
    }
}

void focus(PyNode& self) {
    NodeState& state = self.state.check();
    state.check_alive();
    // Focus scrolls the node into view, which needs its current place.
    node_callbacks::layout_from_top(state.shared, state.id);
    const auto moved = state.shared.tree.borrow_mut()->set_focus_to(state.id);
    // `set_focus_to` gives an empty result when focus did not move, and then no focus events are
    // routed.
    if (moved) dispatch::route_focus(state.shared, moved->first, moved->second);
}

void scroll_into_view(PyNode& self) {
    NodeState& state = self.state.check();
    state.check_alive();
    node_callbacks::layout_from_top(state.shared, state.id);
    state.shared.tree.borrow_mut()->scroll_into_view(state.id);
    // Bringing the node into view can move scroll offsets; this delivers `scroll` for each one
    // that moved.
    scrolling::fire_scroll_changes(state.shared);
}

void capture_pointer(PyNode& self) {
    NodeState& state = self.state.check();
    state.check_alive();
    state.shared.tree.borrow_mut()->set_pointer_capture(state.id);
}

void release_pointer(PyNode& self) {
    NodeState& state = self.state.check();
    state.check_alive();
    auto tree = state.shared.tree.borrow_mut();
    // Capture is released only when this node holds it; a capture held by another node is left in
    // place.
    if (tree->captured == state.id) tree->set_pointer_capture(std::nullopt);
}

}  // namespace

void bind_node_events(nb::class_<PyNode>& node_class) {
    node_class.def("on", &on, nb::arg("event"), nb::arg("handler").none())
        .def("off", &off, nb::arg("event"))
        .def("focus", &focus)
        .def("scroll_into_view", &scroll_into_view)
        .def("capture_pointer", &capture_pointer)
        .def("release_pointer", &release_pointer);
}

}  // namespace zal::py
