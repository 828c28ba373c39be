// What a grid container keeps of its last runs, so that a change to a few items lays out again
// only those items and the ones whose areas moved.
#pragma once

#include "engine_core/layout/grid/grid_scratch.h"

namespace zal::core::layout {

// One run of the grid algorithm, as it ended.
struct GridRecord {
    GridScratch sc;           // the items in order and both track lists
    GridFrame frame;
    ContainerSizing sizing;   // what the container was laid out under
    size_t first_item = 0;    // the item giving the first baseline
    LayoutOutput output;
    bool has_absolute_children = false;
    bool valid = false;
    // Children changed since the run, oldest first (repeats possible). Past a share of the
    // items a fresh run costs no more, so the record is dropped instead.
    std::vector<NodeRef> changed;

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

// The last placement, and the last measurement a parent asked for (an auto-height grid is
// measured before it is placed).
struct RetainedGrid {
    GridRecord placed;
    GridRecord measured;
    // Scratch of a re-layout.
    std::vector<uint32_t> touched;
    std::vector<GridTrack> tracks_before;

    GridRecord& record(RunMode mode) { return mode == RunMode::perform ? placed : measured; }
    void forget() {
        placed.forget();
        measured.forget();
    }
    void note_changed_child(NodeRef child) {
        placed.note_changed_child(child);
        measured.note_changed_child(child);
    }
};

// Runs the grid of `record` again for the items changed since, under the same sizing: a
// placement lays out again those items and every item whose rows moved, a measurement only
// sizes. Gives nothing, before touching any box, when a change may move items to other cells
// or resize the columns: the caller then runs the whole grid.
std::optional<LayoutOutput> rerun_changed_items(LayoutContext& ctx, NodeRef node, RetainedGrid& grid,
                                                GridRecord& record, RunMode mode);

}  // namespace zal::core::layout
