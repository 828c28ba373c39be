// Handle counting: how many live Node objects name each node, and the collection of
// detached subtrees that no handle names any more.
#pragma once

#include <span>

#include "engine_core/node_id.h"
#include "engine_py/window/window_shared.h"

namespace zal::py::node_handles {

void retain(const WindowShared& shared, core::NodeId id);
void release(const WindowShared& shared, core::NodeId id);
// Frees the collectible subtree around `id` unless a handle names a node of it; deferred
// to the next reclaim while the tree is borrowed.
void collect(const WindowShared& shared, core::NodeId id);
// Drops orphans of this thread, then runs the deferred collections.
void reclaim();
// Drops the stored callables of freed nodes (outside every borrow).
void prune(const Shared<Handlers>& handlers, std::span<const core::NodeId> freed);
bool is_referenced(const HandleCounts& counts, core::NodeId id);

}  // namespace zal::py::node_handles
