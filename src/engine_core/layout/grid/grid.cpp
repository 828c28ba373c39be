// CSS grid container layout: places items, sizes columns then rows, aligns the tracks and
// the items in their areas, and positions absolutely positioned children on grid lines.
#include <memory>

#include "engine_core/layout/grid/grid_scratch.h"

namespace zal::core::layout {
namespace {

GridScratch& scratch_at(LayoutContext& ctx) {
    auto& pool = ctx.grid_scratch;
    if (pool.size() <= ctx.depth) pool.resize(ctx.depth + 1);
    if (!pool[ctx.depth]) pool[ctx.depth] = std::make_unique<GridScratch>();
    return *pool[ctx.depth];
}

void resolve_item_margins(GridScratch& sc, const OptSize& inner) {
    for (GridItem& it : sc.items) it.margin = resolve_edges(it.style->margin, inner.width);
}

float tracks_extent(const std::vector<GridTrack>& tracks, float gap) {
    float sum = 0;
    int n = 0;
    for (const GridTrack& t : tracks) {
        sum += t.base;
        n += !t.collapsed;
    }
    return sum + (n > 1 ? gap * float(n - 1) : 0.0f);
}

// Writes each track's start offset after content alignment within `inner_size`.
void align_tracks(std::vector<GridTrack>& tracks, float gap, float inner_size, float start,
                  std::optional<ContentAlign> align) {
    int n = 0;
    for (const GridTrack& t : tracks) n += !t.collapsed;
    float free = inner_size - tracks_extent(tracks, gap);
    Distribution d = distribute_content(align.value_or(ContentAlign::start), free, size_t(n));
    float offset = start + d.start;
    bool first = true;
    for (GridTrack& t : tracks) {
        if (!t.collapsed && !first) offset += gap + d.between;
        t.offset = offset;
        if (!t.collapsed) {
            offset += t.base;
            first = false;
        }
    }
}

float line_position(const std::vector<GridTrack>& tracks, int line) {
    if (tracks.empty()) return 0;
    if (line < int(tracks.size())) return tracks[size_t(line)].offset;
    return tracks.back().offset + tracks.back().base;
}

// The span [start, end) an absolutely positioned child's lines give in one axis, each edge
// optional (auto, or a line outside the grid).
std::pair<std::optional<float>, std::optional<float>> absolute_edges(const PlacementPair& p, const GridFrame& frame,
                                                                      const std::vector<GridTrack>& tracks, int axis) {
    using K = Placement::Kind;
    int count = int(tracks.size());
    auto line_at = [&](const Placement& pl) -> std::optional<int> {
        if (pl.kind != K::line) return std::nullopt;
        int k = explicit_line(pl.value, frame.explicit_count[axis]) + frame.offset[axis];
        if (k < 0 || k > count) return std::nullopt;
        return k;
    };
    std::optional<int> s = line_at(p.start), e = line_at(p.end);
    if (!s && p.start.kind == K::span && e) s = std::max(*e - p.start.value, 0);
    if (!e && p.end.kind == K::span && s) e = std::min(*s + p.end.value, count);
    std::optional<float> a, b;
    if (s) a = line_position(tracks, *s);
    if (e) b = line_position(tracks, *e);
    return {a, b};
}

// Where an item goes in its area and the input of its final layout.
struct ItemPlacement {
    float x = 0, y = 0;
    float area_width = 0, area_height = 0;
    LayoutInput input;
};

ItemPlacement place_item(LayoutContext& ctx, const GridScratch& sc, const LayoutStyle& style, const GridItem& it,
                         const OptSize& inner) {
    const LayoutStyle& cs = *it.style;
    const auto& cols = sc.tracks[0];
    const auto& rows = sc.tracks[1];
    ItemPlacement p;
    float area_x = cols[size_t(it.start[0])].offset;
    float area_y = rows[size_t(it.start[1])].offset;
    p.area_width = cols[size_t(it.end[0] - 1)].offset + cols[size_t(it.end[0] - 1)].base - area_x;
    p.area_height = rows[size_t(it.end[1] - 1)].offset + rows[size_t(it.end[1] - 1)].base - area_y;
    BoxModel box = resolve_box(cs, inner);
    float w = item_width_in_area(ctx, it, style, p.area_width, inner);
    ItemAlign align_y = grid_self_align(style, cs, 1);
    bool auto_y = cs.margin.top.is_auto() || cs.margin.bottom.is_auto();
    bool stretched_y = !box.size.height && align_y == ItemAlign::stretch && !auto_y;
    float h;
    if (box.size.height) {
        h = *clamped(box.size.height, box, Axis::vertical);
    } else if (stretched_y) {
        h = std::max(clamp_size(p.area_height - it.margin.top - it.margin.bottom, box.min.height, box.max.height),
                     box.pb.height);
    } else {
        LayoutInput in;
        in.known = {w, std::nullopt};
        in.parent_size = inner;
        in.available = {AvailableSpace::definite(w), AvailableSpace::definite(p.area_height)};
        h = layout_node(ctx, it.node, in, RunMode::measure).size.height;
    }
    auto place = [](float area_start, float area_len, float len, float m_start, float m_end, bool auto_start,
                    bool auto_end, ItemAlign align) {
        float free = area_len - len - m_start - m_end;
        if (auto_start || auto_end) {
            float room = std::max(free, 0.0f);
            float lead = auto_start ? room / float(int(auto_start) + int(auto_end)) : 0.0f;
            return area_start + lead + m_start;
        }
        return area_start + align_offset(align, free) + m_start;
    };
    p.x = place(area_x, p.area_width, w, it.margin.left, it.margin.right, cs.margin.left.is_auto(),
                cs.margin.right.is_auto(), grid_self_align(style, cs, 0));
    p.y = place(area_y, p.area_height, h, it.margin.top, it.margin.bottom, cs.margin.top.is_auto(),
                cs.margin.bottom.is_auto(), align_y);
    p.input.known = {w, h};
    p.input.height_from_content = !box.size.height && !stretched_y;
    p.input.parent_size = inner;
    p.input.available = {AvailableSpace::definite(w), AvailableSpace::definite(h)};
    return p;
}

}  // namespace

LayoutOutput layout_grid(LayoutContext& ctx, NodeRef node, const ContainerSizing& sz, RunMode mode) {
    const LayoutStyle& style = ctx.host.style(node);
    GridScratch& sc = scratch_at(ctx);
    const Edges<float>& pbe = sz.box.padding_border;
    OptSize inner{sz.width - sz.box.pb.width, opt_sub(sz.height, sz.box.pb.height)};
    OptSize inner_min{opt_sub(sz.min.width, sz.box.pb.width), opt_sub(sz.min.height, sz.box.pb.height)};
    OptSize inner_max{opt_sub(sz.max.width, sz.box.pb.width), opt_sub(sz.max.height, sz.box.pb.height)};
    GridFrame frame;
    place_grid_items(ctx, node, inner, inner_min, inner_max, sc, frame, mode);
    resolve_item_margins(sc, inner);

    size_tracks(ctx, sc, frame, 0, AvailableSpace::definite(*inner.width), inner.width, style, inner, inner_min, inner_max);
    for (GridItem& it : sc.items) it.width = item_width_in_area(ctx, it, style, area_size(sc, frame, 0, it), inner);

    AvailableSpace rows_available = inner.height ? AvailableSpace::definite(*inner.height) : AvailableSpace::max_content();
    std::optional<float> rows_basis = sz.height_definite ? inner.height : std::nullopt;
    size_tracks(ctx, sc, frame, 1, rows_available, rows_basis, style, inner, inner_min, inner_max);
    float inner_height;
    if (inner.height) {
        inner_height = *inner.height;
    } else {
        float content = tracks_extent(sc.tracks[1], frame.gap[1]);
        inner_height = std::max(0.0f, clamp_size(content, inner_min.height, inner_max.height));
        if (std::fabs(inner_height - content) > 1e-3f) {
            OptSize settled{inner.width, inner_height};
            size_tracks(ctx, sc, frame, 1, AvailableSpace::definite(inner_height), rows_basis, style, settled,
                        inner_min, inner_max);
        }
    }
    align_tracks(sc.tracks[0], frame.gap[0], *inner.width, pbe.left, style.justify_content);
    align_tracks(sc.tracks[1], frame.gap[1], inner_height, pbe.top, style.align_content);

    Size<float> size{sz.width, sz.height.value_or(inner_height + sz.box.pb.height)};
    // The first item in row-major order gives the grid its first baseline.
    size_t first = 0;
    for (size_t i = 1; i < sc.items.size(); ++i) {
        const GridItem& a = sc.items[i];
        const GridItem& b = sc.items[first];
        if (a.start[1] < b.start[1] || (a.start[1] == b.start[1] && a.start[0] < b.start[0])) first = i;
    }
    if (mode == RunMode::measure) {
        if (!sz.want_baseline || sc.items.empty()) return {size, std::nullopt};
        ItemPlacement p = place_item(ctx, sc, style, sc.items[first], inner);
        p.input.want_baseline = true;
        LayoutOutput out = layout_node(ctx, sc.items[first].node, p.input, RunMode::measure);
        return {size, p.y + out.first_baseline.value_or(out.size.height)};
    }

    std::optional<float> first_baseline;
    for (size_t i = 0; i < sc.items.size(); ++i) {
        GridItem& it = sc.items[i];
        ItemPlacement p = place_item(ctx, sc, style, it, inner);
        LayoutOutput out = layout_node(ctx, it.node, p.input, RunMode::perform);
        auto [dx, dy] = relative_offset(*it.style, OptSize{p.area_width, p.area_height});
        set_box(ctx, it.node, {p.x + dx, p.y + dy, out.size.width, out.size.height});
        if (i == first) first_baseline = p.y + dy + out.first_baseline.value_or(out.size.height);
    }

    const Edges<float>& border = sz.box.border;
    for (NodeRef child : ctx.host.children(node)) {
        const LayoutStyle& cs = ctx.host.style(child);
        if (cs.display == Display::none || cs.position != Position::absolute) continue;
        auto [x0, x1] = absolute_edges(cs.grid_column, frame, sc.tracks[0], 0);
        auto [y0, y1] = absolute_edges(cs.grid_row, frame, sc.tracks[1], 1);
        float left = x0.value_or(border.left), right = x1.value_or(size.width - border.right);
        float top = y0.value_or(border.top), bottom = y1.value_or(size.height - border.bottom);
        // With auto insets a grid aligns the box in its whole containing block.
        Rect block{left, top, right - left, bottom - top};
        StaticPosition fallback{block, align_fraction(grid_self_align(style, cs, 0)), align_fraction(grid_self_align(style, cs, 1))};
        layout_absolute_child(ctx, child, block, fallback);
    }
    return {size, first_baseline};
}

IntrinsicWidths grid_intrinsic_widths(LayoutContext& ctx, NodeRef node, const BoxModel& box) {
    const LayoutStyle& style = ctx.host.style(node);
    GridScratch& sc = scratch_at(ctx);
    GridFrame frame;
    const OptSize inner_basis = inner_of(box);
    // Auto repetitions of an auto-sized grid fill its min or max size.
    const OptSize inner_min{opt_sub(box.min.width, box.pb.width), opt_sub(box.min.height, box.pb.height)};
    const OptSize inner_max{opt_sub(box.max.width, box.pb.width), opt_sub(box.max.height, box.pb.height)};
    const OptSize none;
    place_grid_items(ctx, node, inner_basis, inner_min, inner_max, sc, frame, RunMode::measure);
    resolve_item_margins(sc, inner_basis);
    IntrinsicWidths w;
    size_tracks(ctx, sc, frame, 0, AvailableSpace::min_content(), inner_basis.width, style, inner_basis, none, none);
    w.min = tracks_extent(sc.tracks[0], frame.gap[0]);
    size_tracks(ctx, sc, frame, 0, AvailableSpace::max_content(), inner_basis.width, style, inner_basis, none, none);
    w.max = tracks_extent(sc.tracks[0], frame.gap[0]);
    return w;
}

}  // namespace zal::core::layout
