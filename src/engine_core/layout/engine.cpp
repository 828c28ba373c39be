// Dispatch of one node to its algorithm, the per-node result cache, leaves, intrinsic widths,
// absolute positioning, the run entry point with pixel rounding, and invalidation.
#include "engine_core/layout/engine.h"

#include "engine_core/layout/algorithms.h"
#include "engine_core/layout/flex_scratch.h"
#include "engine_core/layout/grid/retained_grid.h"
#include "engine_core/support/log.h"

namespace zal::core::layout {
namespace {

// A leaf's content is empty; its baseline is the bottom of its border box.
LayoutOutput layout_leaf(const ContainerSizing& sizing) {
    float height = sizing.height.value_or(sizing.box.pb.height);
    return {{sizing.width, height}, height};
}

// Settles the node's width (always) and height (when fixed) before its algorithm runs.
ContainerSizing settle_sizing(LayoutContext& ctx, NodeRef node, const LayoutStyle& style, const LayoutInput& in) {
    ContainerSizing s;
    s.box = resolve_box(style, in.parent_size);
    if (!in.content_only) {
        s.min = s.box.min;
        s.max = s.box.max;
    }
    OptSize size = in.known;
    if (!in.content_only) {
        // Sizes of the properties themselves; the aspect ratio is applied below.
        if (!size.width && !style.size.width.is_auto()) size.width = clamped(s.box.size.width, s.box, Axis::horizontal);
        if (!size.height && !style.size.height.is_auto()) size.height = clamped(s.box.size.height, s.box, Axis::vertical);
    }
    float ratio = style.aspect_ratio.value_or(0.0f);
    const bool has_children = !ctx.host.children(node).empty();
    bool height_from_ratio = false;
    if (ratio > 0) {
        if (size.width && !size.height) {
            size.height = std::max(clamp_size(*size.width / ratio, s.min.height, s.max.height), s.box.pb.height);
            height_from_ratio = true;
        } else if (size.height && !size.width) {
            size.width = std::max(clamp_size(*size.height * ratio, s.min.width, s.max.width), s.box.pb.width);
            // A width from the ratio is at least the content's, capped by the max width.
            if (has_children && style.min_size.width.is_auto())
                size.width = std::max(*size.width, clamp_size(intrinsic_widths(ctx, node, in.parent_size.width).min,
                                                              std::nullopt, s.max.width));
        }
    }
    if (!size.width) {
        IntrinsicWidths iw = intrinsic_widths(ctx, node, in.parent_size.width);
        float w;
        switch (in.available.width.kind) {
            case AvailableSpace::Kind::definite:
                w = fit_content_width(iw, in.available.width.value);
                break;
            case AvailableSpace::Kind::min_content: w = iw.min; break;
            default: w = iw.max; break;
        }
        size.width = std::max(clamp_size(w, s.min.width, s.max.width), s.box.pb.width);
    }
    s.width = *size.width;
    s.height = size.height;
    s.height_definite = in.known.height ? !in.height_from_content : s.height.has_value();
    s.want_baseline = in.want_baseline;
    if (!s.height && !has_children) {
        float content = ratio > 0 ? s.width / ratio : s.box.pb.height;
        s.height = std::max(clamp_size(content, s.min.height, s.max.height), s.box.pb.height);
    }
    s.content_min_height = height_from_ratio && has_children && style.min_size.height.is_auto();
    return s;
}

LayoutOutput compute_uncached(LayoutContext& ctx, NodeRef node, const LayoutInput& in, RunMode mode) {
    const LayoutStyle& style = ctx.host.style(node);
    ContainerSizing sizing = settle_sizing(ctx, node, style, in);
    auto run = [&](const ContainerSizing& sz, RunMode m) {
        return style.display == Display::grid ? layout_grid(ctx, node, sz, m) : layout_flex(ctx, node, sz, m);
    };
    if (sizing.content_min_height) {
        // A height from the ratio is at least the content's, capped by the max height.
        ContainerSizing content = sizing;
        content.height.reset();
        content.height_definite = false;
        content.content_min_height = false;
        float h = run(content, RunMode::measure).size.height;
        sizing.height = std::max(*sizing.height, clamp_size(h, std::nullopt, sizing.max.height));
    }
    return run(sizing, mode);
}

thread_local std::vector<std::unique_ptr<FlexScratch>> flex_scratch_pool;
thread_local std::vector<std::unique_ptr<GridScratch>> grid_scratch_pool;
thread_local std::vector<NodeRef> written_pool;

// Rounds the absolute edges of every box a run wrote, and of every box that moved with one.
// Boxes are taken parents first; a box whose window origin moved takes its subtree along, one
// that kept its origin leaves its children to their own entries. Iterative, so any depth of
// tree is safe.
void round_written_boxes(LayoutHost& host, NodeRef root, const std::vector<NodeRef>& written) {
    struct Pending {
        NodeRef node;
        float abs_x, abs_y;          // unrounded origin of the parent
        float rounded_x, rounded_y;  // rounded origin of the parent
        bool parent_kept;            // the parent's rounded origin is the one it had
    };
    // A plain local: a thread_local's address would be looked up again after every host call.
    std::vector<Pending> stack;
    for (auto entry = written.rbegin(); entry != written.rend(); ++entry) {
        if (!host.data(*entry).placed) continue;  // done with an ancestor that moved
        Pending start{*entry, 0, 0, 0, 0, true};
        if (std::optional<NodeRef> up = host.parent(*entry); up && *entry != root) {
            const LayoutNodeData& parent = host.data(*up);
            start = {*entry, parent.rounded_at_x, parent.rounded_at_y, std::round(parent.rounded_at_x),
                     std::round(parent.rounded_at_y), true};
        }
        stack.push_back(start);
        while (!stack.empty()) {
            Pending p = stack.back();
            stack.pop_back();
            LayoutNodeData& d = host.data(p.node);
            float x = p.abs_x + d.unrounded.x;
            float y = p.abs_y + d.unrounded.y;
            const bool same_origin = d.rounded_at_x == x && d.rounded_at_y == y;
            if (!d.placed && same_origin) {
                if (p.parent_kept) continue;
                if (d.rounded.x == std::round(x) - p.rounded_x && d.rounded.y == std::round(y) - p.rounded_y) continue;
            }
            float left = std::round(x), top = std::round(y);
            const LayoutBox rounded{left - p.rounded_x, top - p.rounded_y, std::round(x + d.unrounded.width) - left,
                                    std::round(y + d.unrounded.height) - top};
            if (!(rounded == d.rounded)) {
                d.rounded = rounded;
                host.rounded_box_changed(p.node);
            }
            d.rounded_at_x = x;
            d.rounded_at_y = y;
            d.placed = false;
            if (!same_origin)
                for (NodeRef child : host.children(p.node)) stack.push_back({child, x, y, left, top, false});
        }
    }
}

// Which percentage bases a style reads: bit 0 the containing block's width, bit 1 its height.
unsigned percent_bases(const LayoutStyle& s) {
    auto pct = [](const Dimension& d) { return d.unit == Dimension::Unit::percent; };
    auto any_edge = [&](const Edges<Dimension>& e) { return pct(e.left) || pct(e.right) || pct(e.top) || pct(e.bottom); };
    bool width = any_edge(s.padding) || any_edge(s.border) || pct(s.size.width) || pct(s.min_size.width) ||
                 pct(s.max_size.width);
    bool height = pct(s.size.height) || pct(s.min_size.height) || pct(s.max_size.height);
    return unsigned(width) | (unsigned(height) << 1);
}

// The input with everything the node cannot observe cleared, so equal layouts share a key:
// unused percentage bases, the block-axis space (content decides heights), and the inline
// space once the width is fixed.
LayoutInput normalized(const LayoutStyle& style, LayoutInput in) {
    unsigned bases = percent_bases(style);
    if (!(bases & 1u)) in.parent_size.width.reset();
    if (!(bases & 2u)) in.parent_size.height.reset();
    in.available.height = AvailableSpace::max_content();
    if (!in.known.height) in.height_from_content = false;
    if (in.known.width) in.available.width = AvailableSpace::max_content();
    return in;
}

bool too_deep(LayoutContext& ctx) {
    if (ctx.depth < max_layout_depth) return false;
    if (!ctx.depth_exceeded)
        log::warn("engine_core::layout", "layout tree too deep; deeper nodes get empty boxes",
                  {{"max_depth", std::to_string(max_layout_depth)}});
    ctx.depth_exceeded = true;
    return true;
}

}  // namespace

LayoutOutput layout_node(LayoutContext& ctx, NodeRef node, const LayoutInput& raw_input, RunMode mode) {
    if (too_deep(ctx)) {
        if (mode == RunMode::perform) hide_subtree(ctx, node);
        return {};
    }
    const LayoutStyle& style = ctx.host.style(node);
    const LayoutInput input = normalized(style, raw_input);
    if (ctx.host.children(node).empty()) {
        // Leaves cost less to compute than to look up.
        ContainerSizing sizing = settle_sizing(ctx, node, style, input);
        LayoutOutput out = layout_leaf(sizing);
        if (mode == RunMode::perform) {
            LayoutNodeData& d = ctx.host.data(node);
            d.placed = true;
            d.dirty = false;
        }
        return out;
    }
    LayoutNodeData& data = ctx.host.data(node);
    LayoutCache& cache = data.cache;
    if (cache.performed.valid && cache.performed.input == input) return cache.performed.output;
    if (mode == RunMode::measure) {
        for (const auto& e : cache.measured)
            if (e.valid && e.input == input) return e.output;
    }
    ++ctx.containers_computed;
    ++ctx.depth;
    LayoutOutput out = compute_uncached(ctx, node, input, mode);
    --ctx.depth;
    // `data` may not be referenced across the recursion when the host stores nodes in a
    // growable arena, so look it up again.
    LayoutNodeData& d = ctx.host.data(node);
    if (mode == RunMode::perform) {
        d.cache.performed = {input, out, true};
        d.placed = true;
        d.dirty = false;
    } else {
        auto& slot = d.cache.measured[d.cache.next_slot];
        slot = {input, out, true};
        d.cache.next_slot = uint8_t((d.cache.next_slot + 1) % LayoutCache::measure_slots);
    }
    return out;
}

IntrinsicWidths intrinsic_widths(LayoutContext& ctx, NodeRef node, std::optional<float> parent_width) {
    if (too_deep(ctx)) return {};
    if (!(percent_bases(ctx.host.style(node)) & 1u)) parent_width.reset();
    {
        LayoutCache& cache = ctx.host.data(node).cache;
        if (cache.has_intrinsic && cache.intrinsic_basis == parent_width) return cache.intrinsic;
    }
    const LayoutStyle& style = ctx.host.style(node);
    IntrinsicWidths w;
    if (style.display != Display::none) {
        BoxModel box = resolve_box(style, OptSize{parent_width, std::nullopt});
        if (ctx.host.children(node).empty()) {
            float content = 0.0f;
            if (style.aspect_ratio && box.size.height && style.size.width.is_auto())
                content = std::max(0.0f, *box.size.height * *style.aspect_ratio - box.pb.width);
            w = {content + box.pb.width, content + box.pb.width};
        } else {
            ++ctx.depth;
            w = style.display == Display::grid ? grid_intrinsic_widths(ctx, node, box)
                                               : flex_intrinsic_widths(ctx, node, box);
            --ctx.depth;
            w.min += box.pb.width;
            w.max += box.pb.width;
        }
    }
    LayoutCache& cache = ctx.host.data(node).cache;
    cache.has_intrinsic = true;
    cache.intrinsic_basis = parent_width;
    cache.intrinsic = w;
    return w;
}

float width_contribution(LayoutContext& ctx, NodeRef child, const OptSize& parent_inner, bool min_content) {
    const LayoutStyle& s = ctx.host.style(child);
    BoxModel box = resolve_box(s, parent_inner);
    float margins = resolve_or_zero(s.margin.left, parent_inner.width) + resolve_or_zero(s.margin.right, parent_inner.width);
    float w;
    if (box.size.width) {
        w = *box.size.width;
    } else {
        IntrinsicWidths iw = intrinsic_widths(ctx, child, parent_inner.width);
        w = min_content ? iw.min : iw.max;
    }
    w = std::max(clamp_size(w, box.min.width, box.max.width), box.pb.width);
    return w + margins;
}

void set_box(LayoutContext& ctx, NodeRef node, const LayoutBox& box) {
    LayoutNodeData& d = ctx.host.data(node);
    d.unrounded = box;
    d.placed = true;
    ctx.written.push_back(node);
}

void hide_subtree(LayoutContext& ctx, NodeRef node) {
    const size_t first_written = ctx.written.size();
    thread_local std::vector<NodeRef> stack;
    stack.clear();
    stack.push_back(node);
    while (!stack.empty()) {
        NodeRef n = stack.back();
        stack.pop_back();
        LayoutNodeData& d = ctx.host.data(n);
        d.unrounded = {};
        d.placed = true;
        ctx.written.push_back(n);
        // The boxes below no longer match the last placement, so a later one must not be skipped.
        d.cache.performed.valid = false;
        if (RetainedGrid* grid = d.retained_grid.get()) grid->forget();
        for (NodeRef child : ctx.host.children(n)) stack.push_back(child);
    }
    // Taken parents first, so written in the opposite order.
    std::reverse(ctx.written.begin() + ptrdiff_t(first_written), ctx.written.end());
}

void layout_absolute_child(LayoutContext& ctx, NodeRef child, const Rect& cb, const StaticPosition& fallback) {
    const LayoutStyle& s = ctx.host.style(child);
    OptSize basis{cb.width, cb.height};
    Edges<float> m = resolve_edges(s.margin, cb.width);
    auto left = resolve(s.inset.left, cb.width), right = resolve(s.inset.right, cb.width);
    auto top = resolve(s.inset.top, cb.height), bottom = resolve(s.inset.bottom, cb.height);
    BoxModel box = resolve_box(s, basis);
    LayoutInput in;
    in.parent_size = basis;
    float avail_w = cb.width - left.value_or(0) - right.value_or(0) - m.left - m.right;
    float avail_h = cb.height - top.value_or(0) - bottom.value_or(0) - m.top - m.bottom;
    if (!box.size.width && left && right) in.known.width = std::max(clamp_size(avail_w, box.min.width, box.max.width), box.pb.width);
    if (!box.size.height && top && bottom) in.known.height = std::max(clamp_size(avail_h, box.min.height, box.max.height), box.pb.height);
    in.available = {AvailableSpace::definite(std::max(0.0f, avail_w)), AvailableSpace::definite(std::max(0.0f, avail_h))};
    LayoutOutput out = layout_node(ctx, child, in, RunMode::perform);
    const Rect& sa = fallback.area;
    float outer_w = out.size.width + m.left + m.right, outer_h = out.size.height + m.top + m.bottom;
    float x = left    ? cb.x + *left + m.left
              : right ? cb.x + cb.width - *right - m.right - out.size.width
                      : sa.x + fallback.align_x * (sa.width - outer_w) + m.left;
    float y = top      ? cb.y + *top + m.top
              : bottom ? cb.y + cb.height - *bottom - m.bottom - out.size.height
                       : sa.y + fallback.align_y * (sa.height - outer_h) + m.top;
    set_box(ctx, child, {x, y, out.size.width, out.size.height});
}

LayoutRunStats compute_layout(LayoutHost& host, NodeRef root, Size<AvailableSpace> available) {
    LayoutContext ctx{host, 0, flex_scratch_pool, grid_scratch_pool, written_pool, 0};
    ctx.written.clear();
    LayoutInput in;
    in.parent_size = {available.width.as_definite(), available.height.as_definite()};
    in.available = available;
    if (host.style(root).display == Display::none) {
        hide_subtree(ctx, root);
    } else {
        LayoutOutput out = layout_node(ctx, root, in, RunMode::perform);
        set_box(ctx, root, {0.0f, 0.0f, out.size.width, out.size.height});
    }
    round_written_boxes(host, root, ctx.written);
    return {ctx.containers_computed, ctx.grid_reruns};
}

namespace {

// Clears the caches from `from` up to the top; `child` is the node below `from` whose change
// started it, if any.
void clear_upward(LayoutHost& host, std::optional<NodeRef> from, std::optional<NodeRef> child) {
    for (std::optional<NodeRef> n = from; n; child = n, n = host.parent(*n)) {
        LayoutNodeData& d = host.data(*n);
        d.cache.clear();
        d.dirty = true;
        if (RetainedGrid* grid = d.retained_grid.get()) {
            // The node's own style or children changed: its placement no longer holds.
            if (child) grid->note_changed_child(*child);
            else grid->forget();
        }
    }
}

}  // namespace

void mark_dirty(LayoutHost& host, NodeRef node) { clear_upward(host, node, std::nullopt); }

void mark_moved(LayoutHost& host, NodeRef node) { clear_upward(host, host.parent(node), node); }

}  // namespace zal::core::layout
