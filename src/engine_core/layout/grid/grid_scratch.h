// Grid internals shared by placement, track sizing and the container algorithm: tracks,
// items and the per-depth scratch storage that holds them.
#pragma once

#include <limits>
#include <vector>

#include "engine_core/layout/algorithms.h"

namespace zal::core::layout {

inline constexpr float infinity = std::numeric_limits<float>::infinity();

// Index 0 sizes columns (the horizontal axis), index 1 rows.
inline Axis grid_axis(int i) { return i == 0 ? Axis::horizontal : Axis::vertical; }

struct GridTrack {
    Breadth min;
    Breadth max;
    bool collapsible = false;  // from an auto-fit repetition
    bool collapsed = false;    // collapsible and empty
    float base = 0;
    float limit = 0;
    float fit_limit = infinity;
    bool infinitely_growable = false;
    float planned = 0;
    float incurred = 0;
    float offset = 0;  // start edge relative to the container's border box
    bool frozen = false;
    bool touched = false;  // an item accommodated in the current step spans it
};

struct GridItem {
    NodeRef node = 0;
    const LayoutStyle* style = nullptr;
    int start[2] = {0, 0};  // grid coordinates (tracks before the explicit grid included)
    int end[2] = {1, 1};
    bool definite[2] = {false, false};
    int span[2] = {1, 1};
    Edges<float> margin;
    // Contributions in the axis being sized.
    float min_content = 0, max_content = 0, minimum = 0;
    bool crosses_flex = false;
    float width = 0, height = 0;  // used border-box size
};

struct GridScratch {
    std::vector<GridItem> items;
    std::vector<GridTrack> tracks[2];
    std::vector<uint8_t> occupied;
    std::vector<int> lane_cursor;
    std::vector<size_t> order;
};

// The explicit tracks and the lines items and absolute children refer to.
struct GridFrame {
    int explicit_count[2] = {0, 0};
    int offset[2] = {0, 0};  // implicit tracks before the explicit grid
    float gap[2] = {0, 0};
};

// Expands the templates, places every in-flow child and builds both track lists.
void place_grid_items(LayoutContext& ctx, NodeRef node, const OptSize& inner, const OptSize& inner_min,
                      const OptSize& inner_max, GridScratch& sc, GridFrame& frame, RunMode mode);

// The 0-based explicit line a placement line number refers to.
inline int explicit_line(int line, int explicit_count) { return line > 0 ? line - 1 : explicit_count + 1 + line; }

// Sizes the tracks of one axis. `available` is the inner space of the container in that axis.
void size_tracks(LayoutContext& ctx, GridScratch& sc, const GridFrame& frame, int axis, AvailableSpace available,
                 std::optional<float> percent_basis, const LayoutStyle& container, const OptSize& inner,
                 const OptSize& inner_min, const OptSize& inner_max);

// Size of the area an item spans: its tracks plus the gaps between them.
float area_size(const GridScratch& sc, const GridFrame& frame, int axis, const GridItem& item);

// The self-alignment of an item in one axis, with normal resolved as the grid resolves it.
ItemAlign grid_self_align(const LayoutStyle& container, const LayoutStyle& item, int axis);

// The border-box width of an item laid out in an area `area_width` wide.
float item_width_in_area(LayoutContext& ctx, const GridItem& item, const LayoutStyle& container, float area_width,
                         const OptSize& inner);

}  // namespace zal::core::layout
