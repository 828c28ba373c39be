// Grid item placement: explicit tracks (with auto repetitions), line resolution and
// auto-placement in sparse or dense order, then the implicit tracks around them.
#include "engine_core/layout/grid/grid_scratch.h"

namespace zal::core::layout {
namespace {

// Grids larger than this are clamped, as browsers do, so hostile line numbers and spans
// cannot make placement allocate without bound.
constexpr int max_tracks = 1000;

// A length, or a percentage of a known basis, gives a size floored at 0. Any other kind gives
// none.
std::optional<float> fixed_breadth(const Breadth& b, std::optional<float> basis) {
    if (b.kind == Breadth::Kind::length) return std::max(b.value, 0.0f);
    if (b.kind == Breadth::Kind::percent && basis) return std::max(b.value * *basis, 0.0f);
    return std::nullopt;
}

// The size a track counts for when fitting repetitions: its max if fixed, else its min.
std::optional<float> repeat_size(const Track& t, std::optional<float> basis) {
    // With both sides fixed the larger counts. minmax(200px, 100px) gives 200. With only the min
    // fixed, as in minmax(100px, 1fr), the min counts.
    if (auto m = fixed_breadth(t.max, basis)) {
        if (auto n = fixed_breadth(t.min, basis)) return std::max(*m, *n);
        return m;
    }
    return fixed_breadth(t.min, basis);
}

int auto_repetitions(const std::vector<TemplateComponent>& tpl, const TemplateComponent& rep, std::optional<float> inner,
                     std::optional<float> inner_min, std::optional<float> inner_max, float gap) {
    // The space to fill is the inner size, else the max size. Failing both, the min size is used
    // and the count is rounded up instead of down. With none of them, a single repetition is used.
    std::optional<float> space = inner ? inner : inner_max;
    bool from_min = !space && inner_min;
    if (from_min) space = inner_min;
    if (!space) return 1;
    float other = 0;
    int other_count = 0;
    // Tracks outside this repetition count by their fixed size, or 0 when they have none. Each of
    // them also counts toward the number of gaps, and percentages resolve only against the inner
    // size.
    for (const TemplateComponent& c : tpl) {
        if (&c == &rep) continue;
        if (c.is_repeat) {
            for (const Track& t : c.repeat.tracks) {
                other += repeat_size(t, inner).value_or(0.0f) * float(c.repeat.count);
                other_count += c.repeat.count;
            }
        } else {
            other += repeat_size(c.track, inner).value_or(0.0f);
            other_count += 1;
        }
    }
    float per = 0;
    for (const Track& t : rep.repeat.tracks) {
        auto s = repeat_size(t, inner);
        // If any repeated track has no fixed size, a single repetition is used.
        if (!s) return 1;
        // Each repeated track carries one gap.
        per += *s + gap;
    }
    if (per <= 0) return 1;
    // One gap is added back because the last track has none after it. Example: space 500, no other
    // tracks, one repeated track of 100, gap 10: per 110, room 510, 510 / 110 ≈ 4.6, so 4
    // repetitions (430). Filling from a min rounds up to 5.
    float room = *space - other - gap * float(other_count) + gap;
    // Tracks that fill the space exactly fit, whatever float rounding says.
    float n = from_min ? std::ceil(room / per - 1e-4f) : std::floor(room / per + 1e-4f);
    // The negated test also sends NaN to 1. The count is capped at max_tracks.
    if (!(n >= 1.0f)) return 1;
    return int(std::min(n, float(max_tracks)));
}

void expand_template(const std::vector<TemplateComponent>& tpl, std::optional<float> inner, std::optional<float> inner_min,
                     std::optional<float> inner_max, float gap, std::vector<GridTrack>& out) {
    out.clear();
    for (const TemplateComponent& c : tpl) {
        if (!c.is_repeat) {
            out.push_back({c.track.min, c.track.max});
            continue;
        }
        // A numbered repetition uses its count. Auto repetitions are fitted to the space, and
        // auto-fit ones mark their tracks collapsible.
        int count = c.repeat.count_kind == TrackRepeat::Count::number
                        ? int(c.repeat.count)
                        : auto_repetitions(tpl, c, inner, inner_min, inner_max, gap);
        bool fit = c.repeat.count_kind == TrackRepeat::Count::auto_fit;
        // Repetition stops once the list holds max_tracks tracks.
        for (int i = 0; i < count && int(out.size()) < max_tracks; ++i)
            for (const Track& t : c.repeat.tracks) out.push_back({t.min, t.max, fit});
    }
}

// A placement pair resolved against the explicit grid: definite lines or an automatic span.
struct LineSpan {
    bool definite = false;
    int start = 0;
    int end = 1;
    int span = 1;
};

LineSpan resolve_pair(const PlacementPair& p, int explicit_count) {
    using K = Placement::Kind;
    const Placement& s = p.start;
    const Placement& e = p.end;
    // Lines are converted to 0-based explicit lines and clamped to ±max_tracks. Negative results
    // lie before the explicit grid.
    auto line = [&](const Placement& pl) {
        return std::clamp(explicit_line(pl.value, explicit_count), -max_tracks, max_tracks);
    };
    LineSpan r;
    if (s.kind == K::line && e.kind == K::line) {
        int a = line(s), b = line(e);
        if (b < a) std::swap(a, b);
        if (a == b) b = a + 1;
        return {true, a, b, b - a};
    }
    if (s.kind == K::line) {
        int a = line(s);
        // A start line with a span end reaches forward by the span. With an auto end it covers one
        // track.
        int span = e.kind == K::span ? std::clamp(e.value, 1, max_tracks) : 1;
        return {true, a, a + span, span};
    }
    if (e.kind == K::line) {
        // An end line with a span start reaches back by the span, which can give a negative start.
        int b = line(e);
        int span = s.kind == K::span ? std::clamp(s.value, 1, max_tracks) : 1;
        return {true, b - span, b, span};
    }
    // With no line on either side the pair stays automatic. Its span comes from the start if that
    // is a span, else from the end, at least 1 and at most max_tracks.
    r.span = std::min(s.kind == K::span ? std::max(s.value, 1) : e.kind == K::span ? std::max(e.value, 1) : 1, max_tracks);
    return r;
}

// Occupancy of placed areas, indexed [major][minor] with rows added on demand.
struct Occupancy {
    std::vector<uint8_t>& cells;
    int minor_count;
    int majors = 0;

    void ensure(int major_end) {
        if (major_end <= majors) return;
        cells.resize(size_t(major_end) * size_t(minor_count), 0);
        majors = major_end;
    }
    // An area past the minor width is never free. A query grows the grid to the area's major end.
    bool free(int major0, int major1, int minor0, int minor1) {
        if (minor1 > minor_count) return false;
        ensure(major1);
        for (int a = major0; a < major1; ++a)
            for (int b = minor0; b < minor1; ++b)
                if (cells[size_t(a) * size_t(minor_count) + size_t(b)]) return false;
        return true;
    }
    void mark(int major0, int major1, int minor0, int minor1) {
        ensure(major1);
        for (int a = major0; a < major1; ++a)
            for (int b = minor0; b < minor1; ++b) cells[size_t(a) * size_t(minor_count) + size_t(b)] = 1;
    }
};

}  // namespace

void place_grid_items(LayoutContext& ctx, NodeRef node, const OptSize& inner, const OptSize& inner_min,
                      const OptSize& inner_max, GridScratch& sc, GridFrame& frame, RunMode mode) {
    const LayoutStyle& style = ctx.host.style(node);
    const std::vector<TemplateComponent>* templates[2] = {&style.grid_template_columns, &style.grid_template_rows};
    const std::vector<Track>* autos[2] = {&style.grid_auto_columns, &style.grid_auto_rows};
    // Gaps resolve against the inner size of their axis and are floored at 0.
    frame.gap[0] = std::max(0.0f, resolve_or_zero(style.gap.width, inner.width));
    frame.gap[1] = std::max(0.0f, resolve_or_zero(style.gap.height, inner.height));
    for (int a = 0; a < 2; ++a) {
        Axis ax = grid_axis(a);
        expand_template(*templates[a], axis_of(inner, ax), axis_of(inner_min, ax), axis_of(inner_max, ax), frame.gap[a],
                        sc.tracks[a]);
        frame.explicit_count[a] = int(sc.tracks[a].size());
        frame.offset[a] = 0;
    }

    sc.items.clear();
    for_each_in_flow_child(ctx, node, mode, [&](NodeRef child, const LayoutStyle& cs) {
        GridItem& it = sc.items.emplace_back();
        it.node = child;
        it.style = &cs;
        it.placement[0] = cs.grid_column;
        it.placement[1] = cs.grid_row;
        for (int a = 0; a < 2; ++a) {
            LineSpan ls = resolve_pair(it.placement[a], frame.explicit_count[a]);
            it.definite[a] = ls.definite;
            it.span[a] = std::min(ls.span, max_tracks);
            it.start[a] = ls.start;
            it.end[a] = ls.start + it.span[a];
            // The offset grows to the most negative definite start, so a start line of -2 gives 2
            // implicit tracks before the explicit grid.
            if (ls.definite) frame.offset[a] = std::max(frame.offset[a], -ls.start);
        }
    });
    // Definite coordinates are shifted by the offset so that every grid coordinate starts at 0.
    for (GridItem& it : sc.items)
        for (int a = 0; a < 2; ++a)
            if (it.definite[a]) {
                it.start[a] += frame.offset[a];
                it.end[a] += frame.offset[a];
            }

    const bool column_flow = style.grid_auto_flow == GridAutoFlow::column || style.grid_auto_flow == GridAutoFlow::column_dense;
    const bool dense = style.grid_auto_flow == GridAutoFlow::row_dense || style.grid_auto_flow == GridAutoFlow::column_dense;
    // The major axis is the one auto-placement steps through line by line: rows for row flow,
    // columns for column flow.
    const int major = column_flow ? 0 : 1;
    const int minor = 1 - major;

    // The minor width covers the explicit grid, every definite minor end and the largest automatic
    // minor span.
    int minor_count = frame.explicit_count[minor] + frame.offset[minor];
    for (const GridItem& it : sc.items) {
        if (it.definite[minor]) minor_count = std::max(minor_count, it.end[minor]);
        else minor_count = std::max(minor_count, it.span[minor]);
    }
    // Items locked to a major line may still widen the grid: allow room for them.
    int locked_extra = 0;
    for (const GridItem& it : sc.items)
        if (it.definite[major] && !it.definite[minor]) locked_extra += it.span[minor];
    sc.occupied.clear();
    Occupancy occ{sc.occupied, minor_count + std::min(locked_extra, 2 * max_tracks)};

    // Fully definite items are marked first, so auto-placed items go around them.
    for (const GridItem& it : sc.items)
        if (it.definite[0] && it.definite[1]) occ.mark(it.start[major], it.end[major], it.start[minor], it.end[minor]);

    // In sparse mode each major line keeps its own cursor. Items locked to the same line thus
    // follow one another instead of backfilling.
    sc.lane_cursor.assign(size_t(std::max(frame.explicit_count[major] + frame.offset[major], 1)), 0);
    int used_minor = minor_count;
    for (GridItem& it : sc.items) {
        if (!(it.definite[major] && !it.definite[minor])) continue;
        int lane = it.start[major];
        if (int(sc.lane_cursor.size()) <= lane) sc.lane_cursor.resize(size_t(lane) + 1, 0);
        int m = dense ? 0 : sc.lane_cursor[size_t(lane)];
        while (m + it.span[minor] <= occ.minor_count && !occ.free(it.start[major], it.end[major], m, m + it.span[minor])) ++m;
        if (m + it.span[minor] > occ.minor_count) m = std::max(0, occ.minor_count - it.span[minor]);
        it.start[minor] = m;
        it.end[minor] = m + it.span[minor];
        it.definite[minor] = true;
        occ.mark(it.start[major], it.end[major], it.start[minor], it.end[minor]);
        if (!dense) sc.lane_cursor[size_t(lane)] = it.end[minor];
        used_minor = std::max(used_minor, it.end[minor]);
    }
    // used_minor never exceeds the occupancy width, so this only drops the room reserved for
    // locked items that went unused.
    if (used_minor != occ.minor_count) {
        // Re-index the occupancy to the final minor count.
        std::vector<uint8_t> old = sc.occupied;
        int old_minor = occ.minor_count;
        sc.occupied.assign(size_t(occ.majors) * size_t(used_minor), 0);
        for (int a = 0; a < occ.majors; ++a)
            for (int b = 0; b < std::min(old_minor, used_minor); ++b)
                sc.occupied[size_t(a) * size_t(used_minor) + size_t(b)] = old[size_t(a) * size_t(old_minor) + size_t(b)];
        occ.minor_count = used_minor;
    }

    // Past this many lines auto-placed items stack on the last ones instead of growing the grid.
    const int major_cap = frame.offset[major] + 2 * max_tracks;
    // In sparse mode the cursor carries over from item to item. Dense mode restarts it at the
    // origin for each item.
    int cur_major = 0, cur_minor = 0;
    for (GridItem& it : sc.items) {
        if (it.definite[major]) continue;
        if (dense) cur_major = 0, cur_minor = 0;
        if (it.definite[minor]) {
            // A definite minor line before the sparse cursor moves the cursor to the next major
            // line. The cursor then walks down major lines until the area is free or the cap is
            // reached.
            if (!dense && it.start[minor] < cur_minor) ++cur_major;
            cur_minor = it.start[minor];
            while (cur_major + it.span[major] < major_cap &&
                   !occ.free(cur_major, cur_major + it.span[major], it.start[minor], it.end[minor]))
                ++cur_major;
        } else {
            // Minor positions on the current major line are scanned first. If nothing fits there,
            // the next major line is tried from minor 0, stopping at the cap.
            for (;;) {
                while (cur_minor + it.span[minor] <= occ.minor_count &&
                       !occ.free(cur_major, cur_major + it.span[major], cur_minor, cur_minor + it.span[minor]))
                    ++cur_minor;
                if (cur_minor + it.span[minor] <= occ.minor_count || cur_major + it.span[major] >= major_cap) break;
                ++cur_major;
                cur_minor = 0;
            }
            // The item is kept inside the minor width, even if that overlaps occupied cells.
            cur_minor = std::max(0, std::min(cur_minor, occ.minor_count - it.span[minor]));
            it.start[minor] = cur_minor;
            it.end[minor] = cur_minor + it.span[minor];
            it.definite[minor] = true;
        }
        it.start[major] = cur_major;
        it.end[major] = cur_major + it.span[major];
        it.definite[major] = true;
        occ.mark(it.start[major], it.end[major], it.start[minor], it.end[minor]);
        // In sparse mode the cursor moves past the placed item, so later items never land before
        // it.
        if (!dense) cur_minor = it.end[minor];
    }

    // Track lists: implicit tracks before, the explicit ones, implicit tracks after.
    for (int a = 0; a < 2; ++a) {
        // Tracks cover the explicit grid and every item end, capped at offset + 4 × max_tracks.
        // Items past the cap are cut back, keeping at least one track each.
        int count = frame.explicit_count[a] + frame.offset[a];
        for (const GridItem& it : sc.items) count = std::max(count, it.end[a]);
        count = std::min(count, frame.offset[a] + 4 * max_tracks);
        for (GridItem& it : sc.items) {
            it.end[a] = std::min(it.end[a], count);
            it.start[a] = std::min(it.start[a], it.end[a] - 1);
            it.span[a] = it.end[a] - it.start[a];
        }
        std::vector<GridTrack>& tracks = sc.tracks[a];
        // The explicit tracks are moved out so the list can be rebuilt with implicit tracks around
        // them.
        std::vector<GridTrack> explicit_list = std::move(tracks);
        tracks.clear();
        const std::vector<Track>& auto_list = *autos[a];
        // Auto tracks repeat in a cycle. Tracks after the grid start at the first auto track, and
        // tracks before it count back from the last, so k = -1 is the last auto track. Without
        // auto tracks, a default track is used.
        auto implicit_track = [&](int k) -> GridTrack {
            if (auto_list.empty()) return {};
            int n = int(auto_list.size());
            const Track& t = auto_list[size_t(((k % n) + n) % n)];
            return {t.min, t.max};
        };
        for (int i = 0; i < count; ++i) {
            int e = i - frame.offset[a];
            if (e < 0) tracks.push_back(implicit_track(e));
            else if (e < frame.explicit_count[a]) tracks.push_back(explicit_list[size_t(e)]);
            else tracks.push_back(implicit_track(e - frame.explicit_count[a]));
        }
        // Collapsible tracks start out collapsed, and any track an item spans is reopened. Only
        // empty auto-fit tracks stay collapsed.
        for (GridTrack& t : tracks) t.collapsed = t.collapsible;
        for (const GridItem& it : sc.items)
            for (int i = it.start[a]; i < it.end[a] && i < count; ++i) tracks[size_t(i)].collapsed = false;
    }
}

}  // namespace zal::core::layout
