// The `Node` handle class: a counted, thread-bound reference to one node of a window.
#pragma once

#include <optional>

#include <nanobind/nanobind.h>

#include "engine_core/node_id.h"
#include "engine_py/support/thread_bound.h"
#include "engine_py/window/window_shared.h"

namespace zal::py {

struct NodeState {
    static constexpr const char* type_name = "engine_py::node::NodeState";

    NodeState(core::NodeId id, WindowShared shared);
    NodeState(NodeState&& other) noexcept;
    NodeState& operator=(NodeState&&) = delete;
    NodeState(const NodeState&) = delete;
    ~NodeState();

    // Raises unless both handles name live nodes of the same tree.
    void check_pair(const NodeState& other) const;
    // Raises "this Node was destroyed" when the node is gone.
    void check_alive() const;
    // A new counted handle to another node of the same window.
    nanobind::object handle_to(core::NodeId other) const;
    // Clears focus held inside this node's subtree; the node that lost it, if any.
    std::optional<core::NodeId> release_focus_within() const;

    core::NodeId id;
    WindowShared shared;
};

struct PyNode {
    explicit PyNode(NodeState state) : state(std::move(state)) {}
    ThreadBound<NodeState> state;
};

nanobind::object make_node_handle(core::NodeId id, const WindowShared& shared);

// The node a handle names, checked to be used on its thread and to belong to the window that
// `shared` is of (a NodeId names an unrelated node in another window's tree).
core::NodeId node_of_window(const WindowShared& shared, PyNode& handle);
// The same, checked to name a live node.
core::NodeId live_node_of_window(const WindowShared& shared, PyNode& handle);
void bind_node(nanobind::module_& m);

}  // namespace zal::py
