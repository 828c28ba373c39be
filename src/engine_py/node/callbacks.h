// The layout step as the binding runs it: the tree is borrowed only around each engine run,
// so callbacks that follow (virtual-list rows) may change the tree.
#pragma once

#include "engine_core/layout/geometry.h"
#include "engine_core/node_id.h"
#include "engine_py/window/window_shared.h"

namespace zal::py::node_callbacks {

void layout(const WindowShared& shared, core::NodeId root, core::layout::Size<core::layout::AvailableSpace> available);

// Lays out the tree `node` belongs to from its top: the window root, or the top of a
// detached subtree, offered its own fixed size where it has one.
void layout_from_top(const WindowShared& shared, core::NodeId node);

}  // namespace zal::py::node_callbacks
