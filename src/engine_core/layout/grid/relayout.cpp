// A grid run again after a few of its items changed. Placement never depends on sizes, so it
// is kept while the changed items ask for the same cells; columns are kept while their
// contributions stay the same; rows are sized again from the contributions every item already
// holds, and only the changed items and those whose rows moved are laid out again.
#include <algorithm>

#include "engine_core/layout/grid/retained_grid.h"

namespace zal::core::layout {
namespace {

// Measures the touched items again in one axis; whether each asks the same of its tracks.
bool contributions_unchanged(LayoutContext& ctx, RetainedGrid& g, GridRecord& r, int axis, std::optional<float> basis,
                             const OptSize& inner) {
    std::vector<GridTrack>& prepared = g.tracks_before;
    prepared = r.sc.tracks[axis];
    prepare_tracks(prepared, basis);
    bool same = true;
    for (uint32_t i : g.touched) {
        GridItem& it = r.sc.items[i];
        const ItemContribution before = it.contribution[axis];
        measure_contribution(ctx, it, prepared, axis, r.frame.gap[axis], inner);
        same = same && it.contribution[axis] == before;
    }
    return same;
}

bool moved(const GridTrack& before, const GridTrack& after) {
    return before.offset != after.offset || before.base != after.base;
}

bool rows_moved(const GridItem& it, const std::vector<GridTrack>& before, const std::vector<GridTrack>& after) {
    for (int r = it.start[1]; r < it.end[1]; ++r)
        if (moved(before[size_t(r)], after[size_t(r)])) return true;
    return false;
}

}  // namespace

std::optional<LayoutOutput> rerun_changed_items(LayoutContext& ctx, NodeRef node, RetainedGrid& g, GridRecord& r,
                                                RunMode mode) {
    GridScratch& sc = r.sc;
    const LayoutStyle& style = ctx.host.style(node);
    const GridSpace space = grid_space(r.sizing);
    const OptSize& inner = space.inner;

    // The changed items, each once. A child that is no item, or one asking for other lines,
    // can move other items to other cells.
    g.touched.clear();
    for (NodeRef child : r.changed) {
        uint32_t i = ctx.host.data(child).grid_item;
        if (i >= sc.items.size() || sc.items[i].node != child) return std::nullopt;
        const LayoutStyle& cs = ctx.host.style(child);
        GridItem& it = sc.items[i];
        if (!in_flow(cs) || cs.grid_column != it.placement[0] || cs.grid_row != it.placement[1]) return std::nullopt;
        it.style = &cs;
        it.margin = resolve_edges(cs.margin, inner.width);
        g.touched.push_back(i);
    }
    std::sort(g.touched.begin(), g.touched.end());
    g.touched.erase(std::unique(g.touched.begin(), g.touched.end()), g.touched.end());

    if (!contributions_unchanged(ctx, g, r, 0, inner.width, inner)) return std::nullopt;
    for (uint32_t i : g.touched) {
        GridItem& it = sc.items[i];
        it.width = item_width_in_area(ctx, it, style, area_size(sc, r.frame, 0, it), inner);
    }

    bool rows_resized = !contributions_unchanged(ctx, g, r, 1, space.rows_basis, inner);
    if (rows_resized) {
        g.tracks_before = sc.tracks[1];
        prepare_tracks(sc.tracks[1], space.rows_basis);
        resolve_track_sizes(sc, r.frame, 1, space.rows_available, style, space.inner_min, space.inner_max);
        float inner_height;
        if (inner.height) {
            inner_height = *inner.height;
        } else {
            float content = tracks_extent(sc.tracks[1], r.frame.gap[1]);
            inner_height = std::max(0.0f, clamp_size(content, space.inner_min.height, space.inner_max.height));
            // A clamped content height sizes the rows a second time: leave that to a full run.
            if (std::fabs(inner_height - content) > 1e-3f) return std::nullopt;
        }
        align_tracks(sc.tracks[1], r.frame.gap[1], inner_height, r.sizing.box.padding_border.top, style.align_content);
        r.output.size.height = r.sizing.height.value_or(inner_height + r.sizing.box.pb.height);
        rows_resized = !std::equal(g.tracks_before.begin(), g.tracks_before.end(), sc.tracks[1].begin(),
                                   [](const GridTrack& a, const GridTrack& b) { return !moved(a, b); });
    }
    const bool first_touched = std::binary_search(g.touched.begin(), g.touched.end(), uint32_t(r.first_item));

    if (mode == RunMode::measure) {
        if (r.sizing.want_baseline && !sc.items.empty() && (rows_resized || first_touched)) {
            GridItem& first = sc.items[r.first_item];
            first.style = &ctx.host.style(first.node);
            ItemPlacement p = place_item(ctx, sc, style, first, inner);
            p.input.want_baseline = true;
            LayoutOutput out = layout_node(ctx, first.node, p.input, RunMode::measure);
            r.output.first_baseline = p.y + out.first_baseline.value_or(out.size.height);
        }
        return r.output;
    }
    auto lay_out = [&](uint32_t i) {
        GridItem& it = sc.items[i];
        it.style = &ctx.host.style(it.node);
        float baseline = lay_out_item(ctx, sc, style, it, inner);
        if (i == r.first_item) r.output.first_baseline = baseline;
    };
    if (!rows_resized) {
        for (uint32_t i : g.touched) lay_out(i);
        return r.output;
    }
    auto next_touched = g.touched.begin();
    for (uint32_t i = 0; i < sc.items.size(); ++i) {
        bool touched = next_touched != g.touched.end() && *next_touched == i;
        if (touched) ++next_touched;
        if (touched || rows_moved(sc.items[i], g.tracks_before, sc.tracks[1])) lay_out(i);
    }
    if (r.has_absolute_children) place_absolute_children(ctx, node, sc, r.frame, r.sizing.box.border, r.output.size);
    return r.output;
}

}  // namespace zal::core::layout
