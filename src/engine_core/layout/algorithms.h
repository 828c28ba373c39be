// Shared internals of the layout algorithms: the per-run context and the calls every
// algorithm makes on its children.
#pragma once

#include <memory>
#include <vector>

#include "engine_core/layout/host.h"
#include "engine_core/layout/resolve.h"

namespace zal::core::layout {

struct FlexScratch;
struct GridScratch;

// One run of the engine: the host plus scratch storage reused per recursion depth.
struct LayoutContext {
    LayoutHost& host;
    size_t depth = 0;
    std::vector<std::unique_ptr<FlexScratch>>& flex_scratch;
    std::vector<std::unique_ptr<GridScratch>>& grid_scratch;
    std::vector<NodeRef>& written;  // nodes whose box this run wrote, each after its descendants
    uint64_t containers_computed = 0;
    uint64_t grid_reruns = 0;
    bool depth_exceeded = false;
};

// Nesting beyond this is not laid out (its nodes get empty boxes): each level costs stack,
// and this depth stays well inside a thread's default stack.
inline constexpr size_t max_layout_depth = 2000;

// The node's own sizing as settled before its algorithm runs: the width is always known,
// the height when a property or the parent fixes it.
struct ContainerSizing {
    BoxModel box;
    float width = 0.0f;
    std::optional<float> height;
    bool height_definite = false;  // percentages of children may resolve against the height
    bool want_baseline = false;    // find the first baseline even when only measuring
    bool content_min_height = false;  // the height came from the aspect ratio: content may enlarge it
    OptSize min;  // the clamps for sizes the algorithm derives from content
    OptSize max;
    bool operator==(const ContainerSizing&) const = default;
};

// Cached layout of one node under `input`.
LayoutOutput layout_node(LayoutContext& ctx, NodeRef node, const LayoutInput& input, RunMode mode);

// Content-based min-content and max-content border-box widths (own width properties ignored),
// with `parent_width` the basis of the node's percentages.
IntrinsicWidths intrinsic_widths(LayoutContext& ctx, NodeRef node, std::optional<float> parent_width);

// The fit-content width in `available` space: the max-content width capped by the space, but
// never below the min-content width (negative margins can make that the larger of the two).
inline float fit_content_width(const IntrinsicWidths& iw, float available) {
    return std::max(iw.min, std::min(iw.max, available));
}

// Outer min-content or max-content width contribution of a child, own size properties applied.
float width_contribution(LayoutContext& ctx, NodeRef child, const OptSize& parent_inner, bool min_content);

void set_box(LayoutContext& ctx, NodeRef node, const LayoutBox& box);

// Zero boxes for a node left out of layout (display none) and its whole subtree.
void hide_subtree(LayoutContext& ctx, NodeRef node);

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Where an absolutely positioned child with auto insets goes: aligned inside `area` by a
// fraction per axis (0 start, 0.5 center, 1 end), as if it were the parent's only item.
struct StaticPosition {
    Rect area;
    float align_x = 0.0f;
    float align_y = 0.0f;
};

inline float align_fraction(ItemAlign a) {
    return a == ItemAlign::end || a == ItemAlign::flex_end ? 1.0f : a == ItemAlign::center ? 0.5f : 0.0f;
}
inline float align_fraction(ContentAlign a) {
    switch (a) {
        case ContentAlign::end:
        case ContentAlign::flex_end: return 1.0f;
        case ContentAlign::center:
        case ContentAlign::space_around:
        case ContentAlign::space_evenly: return 0.5f;
        default: return 0.0f;
    }
}

// Lays out and places an absolutely positioned child in its containing block (relative to
// the parent's border box).
void layout_absolute_child(LayoutContext& ctx, NodeRef child, const Rect& containing, const StaticPosition& fallback);

LayoutOutput layout_flex(LayoutContext& ctx, NodeRef node, const ContainerSizing& sizing, RunMode mode);
// Content widths of a container; `box` is its own box model for the same percentage basis.
IntrinsicWidths flex_intrinsic_widths(LayoutContext& ctx, NodeRef node, const BoxModel& box);

LayoutOutput layout_grid(LayoutContext& ctx, NodeRef node, const ContainerSizing& sizing, RunMode mode);
IntrinsicWidths grid_intrinsic_widths(LayoutContext& ctx, NodeRef node, const BoxModel& box);

// The inner size a container's own box model gives its children as percentage basis.
inline OptSize inner_of(const BoxModel& box) {
    return {opt_sub(box.size.width, box.pb.width), opt_sub(box.size.height, box.pb.height)};
}

// The relative-position shift of an in-flow box.
inline std::pair<float, float> relative_offset(const LayoutStyle& s, const OptSize& cb) {
    if (s.position != Position::relative) return {0.0f, 0.0f};
    float dx = resolve(s.inset.left, cb.width).value_or(0.0f);
    if (s.inset.left.is_auto()) dx = -resolve(s.inset.right, cb.width).value_or(0.0f);
    float dy = resolve(s.inset.top, cb.height).value_or(0.0f);
    if (s.inset.top.is_auto()) dy = -resolve(s.inset.bottom, cb.height).value_or(0.0f);
    return {dx, dy};
}

inline bool in_flow(const LayoutStyle& s) {
    return s.display != Display::none && s.position != Position::absolute;
}

// Calls visit(child, style) for each in-flow child in order; a placing run gives the hidden
// children empty boxes on the way.
template <typename Visit>
void for_each_in_flow_child(LayoutContext& ctx, NodeRef node, RunMode mode, Visit visit) {
    for (NodeRef child : ctx.host.children(node)) {
        const LayoutStyle& cs = ctx.host.style(child);
        if (cs.display == Display::none) {
            if (mode == RunMode::perform) hide_subtree(ctx, child);
            continue;
        }
        if (cs.position != Position::absolute) visit(child, cs);
    }
}

}  // namespace zal::core::layout
