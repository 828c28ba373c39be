// The state of `scroll_view` and `virtual_list` nodes: animated offsets, scrollbar settings,
// the thumb drag, and the list's materialised rows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine_core/animation/animation.h"
#include "engine_core/kinds/scroll_thumb.h"
#include "engine_core/support/color.h"
#include "engine_core/node_id.h"

namespace zal::core {

enum class Orientation : uint8_t { vertical, horizontal };

// A scrollbar thumb grabbed by the pointer.
struct ThumbDrag {
    double grab_pointer = 0.0;  // the pointer coordinate along the scroll axis at the grab
    double grab_offset = 0.0;   // the scroll offset at the grab
};

struct ScrollViewState {
    Animated<double> offset{0.0};
    double last_reported_offset = 0.0;  // what the last `scroll` event reported
    double scrollbar_width = 4.0;
    std::optional<Color> scrollbar_fill;
    Orientation orientation = Orientation::vertical;
    std::optional<ThumbDrag> thumb_drag;
};

struct ScrollViewKind {
    ScrollViewState scroll;
};

struct VirtualListState {
    uint64_t item_count = 0;
    std::optional<double> item_extent;  // fixed sizing; none: rows measured through size_hint
    Animated<double> offset{0.0};
    std::map<uint64_t, NodeId> rows;  // materialised rows by index
    // Resolved start offsets of rows 0 to item_count (the last is the total length), all or
    // none: they are measured in one pass and forgotten together, so a dense vector serves
    // as the ordered map by index.
    std::vector<double> row_offsets;
    std::optional<ThumbDrag> thumb_drag;

    bool has_resolved_offsets() const { return row_offsets.size() > item_count; }
    // Where row `index` starts; 0 while measured offsets are unknown.
    double row_start(uint64_t index) const {
        if (item_extent) return *item_extent * double(index);
        return index < row_offsets.size() ? row_offsets[index] : 0.0;
    }
    double total_extent() const { return row_start(item_count); }
    std::optional<ThumbGeometry> thumb_geometry(double height) const {
        return scrollbar_thumb(height, total_extent(), offset.current());
    }
};

struct VirtualListKind {
    VirtualListState list;
};

}  // namespace zal::core
