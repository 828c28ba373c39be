// Where tracks and items land: alignment of the tracks, each item in its area, and
// absolutely positioned children on grid lines.
#include "engine_core/layout/grid/grid_scratch.h"

namespace zal::core::layout {

// Sums the base of every track, collapsed ones included, but counts gaps only between tracks that
// are not collapsed. Three visible tracks of 100 with gap 10 give 300 + 2 × 10 = 320. With one
// visible track or none, no gap is added.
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
    // Free space is what the tracks leave of the inner size, and it is negative when they
    // overflow. Without an alignment the tracks are distributed as start.
    float free = inner_size - tracks_extent(tracks, gap);
    Distribution d = distribute_content(align.value_or(ContentAlign::start), free, size_t(n));
    // Only visible tracks take part in the distribution, which gives a leading offset and extra
    // space between adjacent visible tracks.
    float offset = start + d.start;
    bool first = true;
    for (GridTrack& t : tracks) {
        // Gap and between-space come before each visible track except the first. A collapsed track
        // takes the current offset without moving it, so it sits at the end edge of the previous
        // visible track, before the gap, or at the leading offset if none precedes it. Example:
        // tracks of 100, collapsed, 100 with gap 10 and start 0 give offsets 0, 100, 110.
        if (!t.collapsed && !first) offset += gap + d.between;
        t.offset = offset;
        if (!t.collapsed) {
            offset += t.base;
            first = false;
        }
    }
}

namespace {

// Line k is the start edge of track k. Any line from the track count upwards maps to the end edge
// of the last track. An empty list gives 0.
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
    // Only a line placement yields an edge. It is turned into a 0-based explicit line and shifted
    // by the implicit tracks before the explicit grid. Example: 3 explicit tracks, offset 1, line
    // -1 gives 3 + 1 = 4. Lines outside [0, track count] give no edge.
    auto line_at = [&](const Placement& pl) -> std::optional<int> {
        if (pl.kind != K::line) return std::nullopt;
        int k = explicit_line(pl.value, frame.explicit_count[axis]) + frame.offset[axis];
        if (k < 0 || k > count) return std::nullopt;
        return k;
    };
    std::optional<int> s = line_at(p.start), e = line_at(p.end);
    if (!s && p.start.kind == K::span && e) s = std::max(*e - p.start.value, 0);
    // A span on the end side counts forward from a known start line, capped at the last line.
    if (!e && p.end.kind == K::span && s) e = std::min(*s + p.end.value, count);
    std::optional<float> a, b;
    if (s) a = line_position(tracks, *s);
    if (e) b = line_position(tracks, *e);
    return {a, b};
}

}  // namespace

ItemPlacement place_item(LayoutContext& ctx, const GridScratch& sc, const LayoutStyle& style, const GridItem& it,
                         const OptSize& inner) {
    const LayoutStyle& cs = *it.style;
    const auto& cols = sc.tracks[0];
    const auto& rows = sc.tracks[1];
    ItemPlacement p;
    // The area runs from the start edge of the first spanned track to the end edge of the last, so
    // the gaps in between are included. Columns at offsets 0 and 120 with base 100, spanned 0..2,
    // give width 220.
    float area_x = cols[size_t(it.start[0])].offset;
    float area_y = rows[size_t(it.start[1])].offset;
    p.area_width = cols[size_t(it.end[0] - 1)].offset + cols[size_t(it.end[0] - 1)].base - area_x;
    p.area_height = rows[size_t(it.end[1] - 1)].offset + rows[size_t(it.end[1] - 1)].base - area_y;
    BoxModel box = resolve_box(cs, inner);
    float w = item_width_in_area(ctx, it, style, p.area_width, inner);
    ItemAlign align_y = grid_self_align(style, cs, 1);
    bool auto_y = cs.margin.top.is_auto() || cs.margin.bottom.is_auto();
    // Stretching applies only without a definite height, with stretch alignment, and with neither
    // vertical margin auto.
    bool stretched_y = !box.size.height && align_y == ItemAlign::stretch && !auto_y;
    float h;
    // A height from the aspect ratio is measured: the content may enlarge it.
    if (box.size.height && !cs.size.height.is_auto()) {
        // A definite height counts only when the style height itself is not auto, and it is
        // clamped by min and max.
        h = *clamped(box.size.height, box, Axis::vertical);
    } else if (stretched_y) {
        // The area height less both margins, clamped by min and max and never below padding plus
        // border. An area of 200 with margins 10 and 10 gives 180 before clamping.
        h = std::max(clamp_size(p.area_height - it.margin.top - it.margin.bottom, box.min.height, box.max.height),
                     box.pb.height);
    } else {
        // Otherwise the item is measured at its final width, with the area height as available
        // space.
        LayoutInput in;
        in.known = {w, std::nullopt};
        in.parent_size = inner;
        in.available = {AvailableSpace::definite(w), AvailableSpace::definite(p.area_height)};
        h = layout_node(ctx, it.node, in, RunMode::measure).size.height;
    }
    auto place = [](float area_start, float area_len, float len, float m_start, float m_end, bool auto_start,
                    bool auto_end, ItemAlign align) {
        float free = area_len - len - m_start - m_end;
        // With any auto margin, the non-negative free space goes to the auto margins. Both auto
        // gives half to the start, only a start auto gives all of it, and only an end auto gives
        // none. Example: area 200, length 100, no fixed margins, both auto: lead 50.
        if (auto_start || auto_end) {
            float room = std::max(free, 0.0f);
            float lead = auto_start ? room / float(int(auto_start) + int(auto_end)) : 0.0f;
            return area_start + lead + m_start;
        }
        // Without auto margins the alignment places the box, and the free space may be negative
        // when the box overflows its area.
        return area_start + align_offset(align, free) + m_start;
    };
    p.x = place(area_x, p.area_width, w, it.margin.left, it.margin.right, cs.margin.left.is_auto(),
                cs.margin.right.is_auto(), grid_self_align(style, cs, 0));
    p.y = place(area_y, p.area_height, h, it.margin.top, it.margin.bottom, cs.margin.top.is_auto(),
                cs.margin.bottom.is_auto(), align_y);
    p.input.known = {w, h};
    // The measured or stretched height is still passed as known. This flag records whether the
    // height came from content rather than from the style or stretching.
    p.input.height_from_content = !box.size.height && !stretched_y;
    p.input.parent_size = inner;
    p.input.available = {AvailableSpace::definite(w), AvailableSpace::definite(h)};
    return p;
}


float lay_out_item(LayoutContext& ctx, const GridScratch& sc, const LayoutStyle& style, const GridItem& it,
                   const OptSize& inner) {
    ItemPlacement p = place_item(ctx, sc, style, it, inner);
    LayoutOutput out = layout_node(ctx, it.node, p.input, RunMode::perform);
    // Relative offsets resolve against the item's grid area, not against the container.
    auto [dx, dy] = relative_offset(*it.style, OptSize{p.area_width, p.area_height});
    set_box(ctx, it.node, {p.x + dx, p.y + dy, out.size.width, out.size.height});
    // The baseline is measured from the container's top edge. An item without a baseline uses its
    // bottom edge.
    return p.y + dy + out.first_baseline.value_or(out.size.height);
}

bool place_absolute_children(LayoutContext& ctx, NodeRef node, const GridScratch& sc, const GridFrame& frame,
                             const Edges<float>& border, Size<float> size) {
    const LayoutStyle& style = ctx.host.style(node);
    bool any = false;
    for (NodeRef child : ctx.host.children(node)) {
        const LayoutStyle& cs = ctx.host.style(child);
        // Children with display none and those not absolutely positioned are skipped, and the
        // result is true only if some child passes this test.
        if (cs.display == Display::none || cs.position != Position::absolute) continue;
        any = true;
        auto [x0, x1] = absolute_edges(cs.grid_column, frame, sc.tracks[0], 0);
        auto [y0, y1] = absolute_edges(cs.grid_row, frame, sc.tracks[1], 1);
        // A missing edge falls back to the container's padding edge, that is, the border-box size
        // less the border on that side.
        float left = x0.value_or(border.left), right = x1.value_or(size.width - border.right);
        float top = y0.value_or(border.top), bottom = y1.value_or(size.height - border.bottom);
        // With auto insets a grid aligns the box in its whole containing block.
        Rect block{left, top, right - left, bottom - top};
        StaticPosition fallback{block, align_fraction(grid_self_align(style, cs, 0)), align_fraction(grid_self_align(style, cs, 1))};
        layout_absolute_child(ctx, child, block, fallback);
    }
    return any;
}

}  // namespace zal::core::layout
