/*
 * Binds the Python `Node` class. Each PyNode wraps a thread-bound NodeState that holds a NodeId
 * and the window's shared state; constructing a NodeState retains a handle count and destroying it
 * releases one, so detached subtrees are collected once nothing names them. Every bound method
 * resolves its state through check(), validates liveness or tree membership, then takes a short
 * borrow of the tree. Borrows are scoped tightly, so handle creation, focus routing, layout and
 * callback pruning all run with the tree released. Property reads and writes go through
 * node_props, and geometry reads lay the tree out first.
 */
#include "engine_py/node/node.h"

#include <string>

#include <nanobind/stl/string.h>
#include <vector>

#include "engine_py/support/error.h"
#include "engine_py/events/dispatch.h"
#include "engine_py/animation/node_animation.h"
#include "engine_py/node/callbacks.h"
#include "engine_py/events/node_events.h"
#include "engine_py/events/scrolling.h"
#include "engine_py/node/handles.h"
#include "engine_py/props/node_props.h"

namespace nb = nanobind;

namespace zal::py {

using core::NodeId;

// Each NodeState counts as one handle for its whole life; the destructor gives the count back.
NodeState::NodeState(NodeId id, WindowShared shared) : id(id), shared(std::move(shared)) {
    node_handles::retain(this->shared, id);
}

NodeState::NodeState(NodeState&& other) noexcept : id(other.id), shared(std::move(other.shared)) {
    // Emptying the source's shared state makes its destructor skip release, so the count moves
    // with the handle instead of being released and taken again.
    other.shared = {};
}

NodeState::~NodeState() {
    if (shared.tree) node_handles::release(shared, id);
}

void NodeState::check_alive() const {
    if (!shared.tree.borrow()->contains(id)) raise(EngineError::node_missing);
}

void NodeState::check_pair(const NodeState& other) const {
    // Tree identity is checked first, because the same NodeId in two windows names unrelated
    // nodes.
    if (!shared.tree.same(other.shared.tree)) raise(EngineError::foreign_tree);
    auto tree = shared.tree.borrow();
    if (!tree->contains(id) || !tree->contains(other.id)) raise(EngineError::node_missing);
}

nb::object NodeState::handle_to(NodeId other) const { return make_node_handle(other, shared); }

std::optional<NodeId> NodeState::release_focus_within() const {
    auto tree = shared.tree.borrow_mut();
    // Focus is cleared only when it sits on this node or one of its descendants; focus held
    // elsewhere yields nothing.
    if (!tree->focused || !tree->is_ancestor_or_self(id, *tree->focused)) return std::nullopt;
    const NodeId lost = *tree->focused;
    tree->focused.reset();
    tree->needs_redraw = true;
    return lost;
}

nb::object make_node_handle(NodeId id, const WindowShared& shared) {
    return nb::cast(PyNode(NodeState(id, shared)), nb::rv_policy::move);
}

NodeId node_of_window(const WindowShared& shared, PyNode& handle) {
    const NodeState& state = handle.state.check();
    if (!state.shared.tree.same(shared.tree)) raise(EngineError::foreign_tree);
    return state.id;
}

NodeId live_node_of_window(const WindowShared& shared, PyNode& handle) {
    const NodeId id = node_of_window(shared, handle);
    if (!shared.tree.borrow()->contains(id)) raise(EngineError::node_missing);
    return id;
}

namespace {

NodeState& state_of(PyNode& node) { return node.state.check(); }

bool is_window_root(const core::Tree& tree, NodeId id) {
    const core::Node* node = tree.get(id);
    return node && std::holds_alternative<core::ContainerKind>(node->kind);
}

// The window root lays out at the window's size and is never collectible: it cannot go
// under another node (a detached one would otherwise take it along when freed).
void check_not_window_root(const NodeState& child) {
    if (is_window_root(*child.shared.tree.borrow(), child.id)) {
        throw nb::value_error("the window root cannot be added to another node");
    }
}

void add_child(PyNode& self, PyNode& child) {
    NodeState& parent = state_of(self);
    NodeState& moving = state_of(child);
    parent.check_pair(moving);
    check_not_window_root(moving);
    // A false result is raised as a rejected cycle.
    if (!parent.shared.tree.borrow_mut()->try_add_child(parent.id, moving.id)) {
        raise(EngineError::cycle_rejected);
    }
}

void insert_child(PyNode& self, size_t index, PyNode& child) {
    NodeState& parent = state_of(self);
    NodeState& moving = state_of(child);
    parent.check_pair(moving);
    check_not_window_root(moving);
    auto tree = parent.shared.tree.borrow_mut();
    const auto siblings = tree->content_children(parent.id);
    // An existing child is only being moved, so the number of children stays the same; a new child
    // adds one.
    const bool already_child = std::find(siblings.begin(), siblings.end(), moving.id) != siblings.end();
    const size_t count = siblings.size() + (already_child ? 0 : 1);
    // Example: with 3 children, inserting a new node allows indexes 0 to 3, while moving one of
    // those 3 allows 0 to 2. count is at least 1 here, so count - 1 cannot wrap.
    if (index > count - 1) {
        throw nb::index_error(("index " + std::to_string(index) + " is out of range: this node would have " +
                               std::to_string(count) + " children, so the index must be 0 to " +
                               std::to_string(count - 1))
                                  .c_str());
    }
    if (!tree->insert_child(parent.id, index, moving.id)) raise(EngineError::cycle_rejected);
}

nb::list children(PyNode& self) {
    NodeState& state = state_of(self);
    std::vector<NodeId> ids;
    {
        auto tree = state.shared.tree.borrow();
        if (!tree->contains(state.id)) raise(EngineError::node_missing);
        const auto content = tree->content_children(state.id);
        // Ids are copied under the borrow and the handles are made after it ends. Making a handle
        // runs retain, and its reclaim may need a mutable borrow of the tree in order to collect.
        ids.assign(content.begin(), content.end());
    }
    nb::list result;
    for (const NodeId id : ids) result.append(state.handle_to(id));
    return result;
}

nb::object parent(PyNode& self) {
    NodeState& state = state_of(self);
    std::optional<NodeId> parent_id;
    {
        auto tree = state.shared.tree.borrow();
        const core::Node* node = tree->get(state.id);
        if (!node) raise(EngineError::node_missing);
        // A layer node reports no parent, so parent() answers None for it.
        if (!tree->is_layer(state.id)) parent_id = node->parent;
    }
    return parent_id ? state.handle_to(*parent_id) : nb::none();
}

// Checks shared by remove() and destroy(): the node exists and is not the window root.
void check_detachable(const NodeState& state) {
    auto tree = state.shared.tree.borrow();
    if (!tree->contains(state.id)) raise(EngineError::node_missing);
    if (is_window_root(*tree, state.id)) {
        throw nb::value_error("the window root cannot be removed or destroyed");
    }
}

// Clears focus held inside the node's subtree and tells the node that lost it.
void release_focus_within(const NodeState& state) {
    // Focus is cleared first and the node that lost it is told afterwards, with no tree borrow
    // held during the dispatch.
    if (const auto lost = state.release_focus_within()) dispatch::route_focus(state.shared, *lost, std::nullopt);
}

void remove(PyNode& self) {
    NodeState& state = state_of(self);
    check_detachable(state);
    release_focus_within(state);
    // The node is detached rather than freed; it is freed later by collection, once no handle
    // names any node of its subtree.
    state.shared.tree.borrow_mut()->detach_collectible(state.id);
}

void destroy(PyNode& self) {
    NodeState& state = state_of(self);
    check_detachable(state);
    release_focus_within(state);
    // destroy frees the subtree at once and returns the freed ids. The tree borrow ends with this
    // statement, so prune can then drop the callbacks of those ids.
    const std::vector<NodeId> freed = state.shared.tree.borrow_mut()->destroy(state.id);
    node_handles::prune(state.shared.handlers, freed);
}

bool same_node(PyNode& self, PyNode& other) {
    const NodeState& a = state_of(self);
    const NodeState& b = state_of(other);
    return a.id == b.id && a.shared.tree.same(b.shared.tree);
}

Py_hash_t hash_node(PyNode& self) {
    const NodeState& state = state_of(self);
    // Mixes the id bits with the tree's identity, the same two things same_node compares, so equal
    // handles hash equal.
    const uint64_t bits = state.id.bits() ^ uint64_t(reinterpret_cast<uintptr_t>(state.shared.tree.identity()));
    const Py_hash_t hash = Py_hash_t(bits);
    // CPython reserves -1 as the error result of a hash, so a hash of -1 becomes -2.
    return hash == -1 ? -2 : hash;
}

nb::object compare(PyNode& self, nb::handle other, bool equal) {
    // Returning NotImplemented lets Python try the other operand before falling back to its
    // default comparison.
    if (!nb::isinstance<PyNode>(other)) return nb::borrow(Py_NotImplemented);
    const bool same = same_node(self, nb::cast<PyNode&>(other));
    return nb::bool_(same == equal);
}

void set(PyNode& self, nb::kwargs props) {
    NodeState& state = state_of(self);
    node_props::Changes changes;
    {
        auto tree = state.shared.tree.borrow();
        const core::Node* node = tree->get(state.id);
        if (!node) raise(EngineError::node_missing);
        // The whole batch is parsed under a shared borrow first, so a bad value raises before any
        // property changes. apply runs after that borrow ends.
        changes = node_props::parse_all(props, *node);
    }
    node_props::apply(state.shared, state.id, std::move(changes));
    // A new offset is reported as layout clamps it.
    if (props.contains("scroll_offset")) node_callbacks::layout_from_top(state.shared, state.id);
    // Runs last, after apply and any layout, so scroll changes are reported once the new values
    // are in place.
    scrolling::fire_scroll_changes(state.shared);
}

nb::object get(PyNode& self, const std::string& name) {
    NodeState& state = state_of(self);
    // Geometry names are answered from layout. Layout runs first from the tree's top, so the
    // values reflect any pending changes.
    const bool geometry = name == "layout_x" || name == "layout_y" || name == "layout_width" || name == "layout_height";
    if (geometry) {
        state.check_alive();
        node_callbacks::layout_from_top(state.shared, state.id);
        auto tree = state.shared.tree.borrow();
        if (name == "layout_width") return nb::float_(tree->layout(state.id).width);
        if (name == "layout_height") return nb::float_(tree->layout(state.id).height);
        // x and y come from the absolute position, not from the node's own layout offset.
        const core::geometry::Point origin = tree->absolute_position(state.id);
        return nb::float_(name == "layout_x" ? origin.x : origin.y);
    }
    auto tree = state.shared.tree.borrow();
    const core::Node* node = tree->get(state.id);
    if (!node) raise(EngineError::node_missing);
    // Other names are read with both the tree and the handler map borrowed shared.
    return node_props::get(*tree, *state.shared.handlers.borrow(), *node, name);
}

}  // namespace

void bind_node(nb::module_& m) {
    nb::class_<PyNode> node_class(m, "Node", "A handle to one node of a window's tree.");
    node_class
        .def("add_child", &add_child, nb::arg("child"))
        .def("insert_child", &insert_child, nb::arg("index"), nb::arg("child"))
        .def("children", &children)
        .def("parent", &parent)
        .def("remove", &remove)
        .def("destroy", &destroy)
        .def("set", &set, nb::arg("props"))
        .def("get", &get, nb::arg("name"))
        .def("__eq__", [](PyNode& self, nb::handle other) { return compare(self, other, true); },
             nb::is_operator())
        .def("__ne__", [](PyNode& self, nb::handle other) { return compare(self, other, false); },
             nb::is_operator())
        .def("__hash__", &hash_node);
    // Event methods and animation methods are added to the same class.
    bind_node_events(node_class);
    bind_node_animation(node_class);
}

}  // namespace zal::py
