// The state of `scroll_view` and `virtual_list` nodes: animated offsets, scrollbar settings,
// the thumb drag, and the list's materialised rows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine_core/animation/animation.h"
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
    std::map<uint64_t, NodeId> rows;        // materialised rows by index
    std::map<uint64_t, double> row_offsets;  // resolved start offsets (measured sizing)
    std::optional<ThumbDrag> thumb_drag;

    double total_extent() const {
        if (item_extent) return *item_extent * double(item_count);
        const auto end = row_offsets.find(item_count);
        return end == row_offsets.end() ? 0.0 : end->second;
    }
};

struct VirtualListKind {
    VirtualListState list;
};

}  // namespace zal::core
