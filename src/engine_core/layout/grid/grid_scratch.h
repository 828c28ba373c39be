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

// What an item asks of the tracks it spans in one axis.
struct ItemContribution {
    float min_content = 0, max_content = 0, minimum = 0;
    bool crosses_flex = false;
    bool operator==(const ItemContribution&) const = default;
};

struct GridItem {
    NodeRef node = 0;
    const LayoutStyle* style = nullptr;  // valid during one run only: the host may move styles
    PlacementPair placement[2];          // the lines asked for, columns then rows
    int start[2] = {0, 0};  // grid coordinates (tracks before the explicit grid included)
    int end[2] = {1, 1};
    bool definite[2] = {false, false};
    int span[2] = {1, 1};
    Edges<float> margin;
    ItemContribution contribution[2];
    float width = 0;  // used border-box width
};

struct GridScratch {
    std::vector<GridItem> items;
    std::vector<GridTrack> tracks[2];
    std::vector<uint8_t> occupied;
    std::vector<int> lane_cursor;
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

// The steps of `size_tracks`, for a caller that measures only some items again:
// resolves percentages and sets each track's starting sizes (repeatable on sized tracks),
void prepare_tracks(std::vector<GridTrack>& tracks, std::optional<float> percent_basis);
// measures one item against prepared tracks,
void measure_contribution(LayoutContext& ctx, GridItem& item, const std::vector<GridTrack>& prepared, int axis,
                          float gap, const OptSize& inner);
// and sizes prepared tracks from the contributions the items hold.
void resolve_track_sizes(GridScratch& sc, const GridFrame& frame, int axis, AvailableSpace available,
                         const LayoutStyle& container, const OptSize& inner_min, const OptSize& inner_max);

// Extent of a track list: its sizes plus the gaps between the tracks that are not collapsed.
float tracks_extent(const std::vector<GridTrack>& tracks, float gap);

// Writes each track's start offset after content alignment within `inner_size`.
void align_tracks(std::vector<GridTrack>& tracks, float gap, float inner_size, float start,
                  std::optional<ContentAlign> align);

// Where an item goes in its area and the input of its final layout.
struct ItemPlacement {
    float x = 0, y = 0;
    float area_width = 0, area_height = 0;
    LayoutInput input;
};
ItemPlacement place_item(LayoutContext& ctx, const GridScratch& sc, const LayoutStyle& container, const GridItem& item,
                         const OptSize& inner);

// Lays an item out in its area and sets its box; gives its first baseline from the
// container's top edge.
float lay_out_item(LayoutContext& ctx, const GridScratch& sc, const LayoutStyle& container, const GridItem& item,
                   const OptSize& inner);

// Lays out and places the absolutely positioned children of a grid `size` large; whether it
// has any.
bool place_absolute_children(LayoutContext& ctx, NodeRef node, const GridScratch& sc, const GridFrame& frame,
                             const Edges<float>& border, Size<float> size);

// The inner space a container gives its items, and the space and percentage basis its rows
// are sized in before their height is known.
struct GridSpace {
    OptSize inner;
    OptSize inner_min;
    OptSize inner_max;
    AvailableSpace rows_available;
    std::optional<float> rows_basis;
};
GridSpace grid_space(const ContainerSizing& sizing);

// Size of the area an item spans: its tracks plus the gaps between them.
float area_size(const GridScratch& sc, const GridFrame& frame, int axis, const GridItem& item);

// The self-alignment of an item in one axis, with normal resolved as the grid resolves it.
ItemAlign grid_self_align(const LayoutStyle& container, const LayoutStyle& item, int axis);

// The border-box width of an item laid out in an area `area_width` wide.
float item_width_in_area(LayoutContext& ctx, const GridItem& item, const LayoutStyle& container, float area_width,
                         const OptSize& inner);

}  // namespace zal::core::layout
