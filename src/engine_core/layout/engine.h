// The layout engine's entry points: lay out a tree through its host, and invalidate nodes.
#pragma once

#include "engine_core/layout/host.h"

namespace zal::core::layout {

struct LayoutRunStats {
    uint64_t containers_computed = 0;  // flex or grid runs not answered from a cache
    uint64_t grid_reruns = 0;          // of those, grid runs that took only their changed items
};

// Lays out the tree under `root` (placed at 0,0) and rounds every box it moved or resized.
LayoutRunStats compute_layout(LayoutHost& host, NodeRef root, Size<AvailableSpace> available);

// Drops the cached results of `node` and of every ancestor, after its style or children changed.
void mark_dirty(LayoutHost& host, NodeRef node);

// Drops the cached results of every ancestor of `node` but keeps its own, after a change
// that only moves it (its insets): what it lays out under a given input stays the same.
void mark_moved(LayoutHost& host, NodeRef node);

}  // namespace zal::core::layout
