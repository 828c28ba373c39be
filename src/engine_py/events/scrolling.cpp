// `scroll` events and key scrolling, the binding side of scroll views.
#include "engine_py/events/scrolling.h"

#include <vector>

#include "engine_py/events/dispatch.h"
#include "engine_py/events/listeners.h"

namespace nb = nanobind;

namespace zal::py::scrolling {

using core::NodeId;
namespace input = core::input;

// Takes the pending changes under one mutable borrow and releases it before delivering, so
// listeners can use the tree. A tree with no scroll views returns early without taking anything.
void fire_scroll_changes(const WindowShared& shared) {
    std::vector<core::Tree::ScrollChange> changes;
    {
        auto tree = shared.tree.borrow_mut();
        if (tree->scroll_view_count == 0) return;
        changes = tree->take_scroll_changes();
    }
    for (const auto& change : changes) {
        // An earlier `scroll` listener in this loop may have removed this node, so each node is
        // checked again before delivery.
        if (!shared.tree.borrow()->contains(change.node)) continue;
        dispatch::deliver(shared, listeners::EventType::scroll, change.node, std::nullopt, [&](PyEvent& ev) {
            ev.old_value = nb::float_(change.old_offset);
            ev.new_value = nb::float_(change.new_offset);
        });
    }
}

namespace {

// Whether a node between the focus and the scroll view keeps the key for itself.
bool key_taken_on_the_way(const WindowShared& shared, NodeId from, NodeId view, input::NamedKey key) {
    // Page up and page down still scroll past a text input, while other keys stop at one. The walk
    // runs from the focus up through the parents and stops after `view`; any node with a
    // `key_down` listener keeps the key.
    const bool paging = key == input::NamedKey::page_up || key == input::NamedKey::page_down;
    auto tree = shared.tree.borrow();
    auto handlers = shared.handlers.borrow();
    for (const core::Node* node = tree->get(from); node; node = node->parent ? tree->get(*node->parent) : nullptr) {
        if (handlers->contains(NodeHandlerKey{node->id, listeners::key_of(listeners::EventType::key_down)})) return true;
        if (!paging && std::holds_alternative<core::TextInputKind>(node->kind)) return true;
        if (node->id == view) break;
    }
    return false;
}

}  // namespace

void scroll_by_key_input(const WindowShared& shared, const input::InputEvent& event) {
    const auto* pressed = std::get_if<input::KeyPressed>(&event);
    const input::Modifiers& held = listeners::current_modifiers();
    // Only key presses count, and never with ctrl, alt or meta held; shift is allowed. Modifiers
    // come from the thread cell, so that cell must already reflect this event.
    if (!pressed || held.ctrl || held.alt || held.meta) return;
    std::optional<NodeId> focused, view;
    {
        auto tree = shared.tree.borrow();
        focused = tree->focused;
        if (focused) view = tree->scroll_view_for_key(*focused, pressed->key);
    }
    // The tree borrow above has ended, so `key_taken_on_the_way` can take its own borrows of the
    // tree and the handler map.
    if (!view || key_taken_on_the_way(shared, *focused, *view, pressed->key)) return;
    shared.tree.borrow_mut()->scroll_by_key(*view, pressed->key);
}

}  // namespace zal::py::scrolling
