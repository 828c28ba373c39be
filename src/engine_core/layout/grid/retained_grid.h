// What a grid container keeps of its last placement, so that a change to a few items lays out
// again only those items and the ones whose areas moved.
#pragma once

#include "engine_core/layout/grid/grid_scratch.h"

namespace zal::core::layout {

struct RetainedGrid {
    GridScratch sc;           // the items in order and both track lists, as last placed
    GridFrame frame;
    ContainerSizing sizing;   // what the container was placed under
    size_t first_item = 0;    // the item giving the first baseline
    LayoutOutput output;
    bool has_absolute_children = false;
    bool valid = false;
    // Children changed since the placement, oldest first (repeats possible). Past a share of
    // the items a fresh placement costs no more, so the record is dropped instead.
    std::vector<NodeRef> changed;
    // Scratch of a re-layout.
    std::vector<uint32_t> touched;
    std::vector<GridTrack> tracks_before;

    void forget() {
        valid = false;
        changed.clear();
    }
    void note_changed_child(NodeRef child) {
        if (!valid || (!changed.empty() && changed.back() == child)) return;
        if (changed.size() >= sc.items.size() / 4 + 8) forget();
        else changed.push_back(child);
    }
};

// Lays out again the items changed since `grid` was placed and every item whose area moved.
// Gives nothing, before touching any box, when a change may move items to other cells or
// resize the columns: the caller then places the whole grid.
std::optional<LayoutOutput> relayout_changed_items(LayoutContext& ctx, NodeRef node, RetainedGrid& grid);

}  // namespace zal::core::layout
