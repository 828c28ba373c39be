// The layout step as the binding runs it: the tree is borrowed only around each engine run,
// so callbacks that follow (virtual-list rows) may change the tree.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine_core/layout/geometry.h"
#include "engine_core/node_id.h"
#include "engine_py/window/window_shared.h"

namespace zal::py::node_callbacks {

// Lays the tree under `root` out, then brings every virtual list under it up to date: rows
// measured through `size_hint`, rows scrolled out released, visible ones materialised.
void layout(const WindowShared& shared, core::NodeId root, core::layout::Size<core::layout::AvailableSpace> available);

// Lays out the tree `node` belongs to from its top: the window root, or the top of a
// detached subtree, offered its own fixed size where it has one.
void layout_from_top(const WindowShared& shared, core::NodeId node);

// Releases the rows of virtual list `list` outside [first, last) and makes them collectible;
// the released ids are for collect_rows once the tree is no longer borrowed.
std::vector<core::NodeId> release_rows(core::Tree& tree, core::NodeId list, uint64_t first, uint64_t last);
// Frees the released rows that no Python handle names.
void collect_rows(const WindowShared& shared, std::span<const core::NodeId> rows);

}  // namespace zal::py::node_callbacks
