// CSS grid container layout: places items, sizes columns then rows, aligns the tracks and
// the items in their areas, and positions absolutely positioned children on grid lines. A
// placement is kept per container, so a later change to a few items can be laid out alone.
#include <memory>

#include "engine_core/layout/grid/retained_grid.h"

namespace zal::core::layout {
namespace {

GridScratch& scratch_at(LayoutContext& ctx) {
    auto& pool = ctx.grid_scratch;
    // One scratch per recursion depth, created on first use and kept in the pool. A nested grid at
    // a deeper level thus gets its own items and tracks while its parent's are still in use.
    if (pool.size() <= ctx.depth) pool.resize(ctx.depth + 1);
    if (!pool[ctx.depth]) pool[ctx.depth] = std::make_unique<GridScratch>();
    return *pool[ctx.depth];
}

void resolve_item_margins(GridScratch& sc, const OptSize& inner) {
    // All four margins, vertical ones included, resolve percentages against the inner width.
    for (GridItem& it : sc.items) it.margin = resolve_edges(it.style->margin, inner.width);
}

// The first item in row-major order gives the grid its first baseline.
size_t first_baseline_item(const GridScratch& sc) {
    // The lowest row start wins, and ties go to the lowest column start. Only a strictly earlier
    // item replaces the current choice, so an earlier item in the list wins on equal coordinates.
    // An empty list gives 0, so callers check for items first.
    size_t first = 0;
    for (size_t i = 1; i < sc.items.size(); ++i) {
        const GridItem& a = sc.items[i];
        const GridItem& b = sc.items[first];
        if (a.start[1] < b.start[1] || (a.start[1] == b.start[1] && a.start[0] < b.start[0])) first = i;
    }
    return first;
}

struct GridRun {
    LayoutOutput output;
    size_t first_item = 0;
    bool rows_sized_twice = false;  // the content height was clamped, so the rows were sized again
    bool has_absolute_children = false;
};

// Steps run in order: placement, margins, columns in the definite inner width, then each item's
// width from its column area, then rows. Row sizing thus comes after every item width is set.
GridRun lay_out_grid(LayoutContext& ctx, NodeRef node, const ContainerSizing& sz, RunMode mode, GridScratch& sc,
                     GridFrame& frame) {
    const LayoutStyle& style = ctx.host.style(node);
    const Edges<float>& pbe = sz.box.padding_border;
    const GridSpace space = grid_space(sz);
    const OptSize& inner = space.inner;
    place_grid_items(ctx, node, inner, space.inner_min, space.inner_max, sc, frame, mode);
    resolve_item_margins(sc, inner);

    size_tracks(ctx, sc, frame, 0, AvailableSpace::definite(*inner.width), inner.width, style, inner, space.inner_min,
                space.inner_max);
    for (GridItem& it : sc.items) it.width = item_width_in_area(ctx, it, style, area_size(sc, frame, 0, it), inner);

    size_tracks(ctx, sc, frame, 1, space.rows_available, space.rows_basis, style, inner, space.inner_min,
                space.inner_max);
    GridRun run;
    float inner_height;
    if (inner.height) {
        inner_height = *inner.height;
    } else {
        // With no given height, the content height is the rows' extent clamped by min and max.
        // Example: rows totalling 500 with max 300 give 300.
        float content = tracks_extent(sc.tracks[1], frame.gap[1]);
        inner_height = std::max(0.0f, clamp_size(content, space.inner_min.height, space.inner_max.height));
        // When clamping changed the height, the rows are sized again in that definite height and
        // the run is flagged.
        if (std::fabs(inner_height - content) > 1e-3f) {
            OptSize settled{inner.width, inner_height};
            size_tracks(ctx, sc, frame, 1, AvailableSpace::definite(inner_height), space.rows_basis, style, settled,
                        space.inner_min, space.inner_max);
            run.rows_sized_twice = true;
        }
    }
    // Columns are aligned from the left padding-border edge and rows from the top, so offsets are
    // relative to the border box.
    align_tracks(sc.tracks[0], frame.gap[0], *inner.width, pbe.left, style.justify_content);
    align_tracks(sc.tracks[1], frame.gap[1], inner_height, pbe.top, style.align_content);

    // The border-box height is the given one, or the inner height plus vertical padding and
    // border.
    Size<float> size{sz.width, sz.height.value_or(inner_height + sz.box.pb.height)};
    run.output.size = size;
    run.first_item = first_baseline_item(sc);
    // A measure run lays out no item. It measures only the first-baseline item, and only when a
    // baseline is asked for and items exist.
    if (mode == RunMode::measure) {
        if (!sz.want_baseline || sc.items.empty()) return run;
        ItemPlacement p = place_item(ctx, sc, style, sc.items[run.first_item], inner);
        p.input.want_baseline = true;
        LayoutOutput out = layout_node(ctx, sc.items[run.first_item].node, p.input, RunMode::measure);
        run.output.first_baseline = p.y + out.first_baseline.value_or(out.size.height);
        return run;
    }
    for (size_t i = 0; i < sc.items.size(); ++i) {
        float baseline = lay_out_item(ctx, sc, style, sc.items[i], inner);
        if (i == run.first_item) run.output.first_baseline = baseline;
    }
    // Absolute children are placed after every in-flow item, against the final border-box size.
    run.has_absolute_children = place_absolute_children(ctx, node, sc, frame, sz.box.border, size);
    return run;
}

}  // namespace

GridSpace grid_space(const ContainerSizing& sz) {
    GridSpace s;
    s.inner = {sz.width - sz.box.pb.width, opt_sub(sz.height, sz.box.pb.height)};
    s.inner_min = {opt_sub(sz.min.width, sz.box.pb.width), opt_sub(sz.min.height, sz.box.pb.height)};
    s.inner_max = {opt_sub(sz.max.width, sz.box.pb.width), opt_sub(sz.max.height, sz.box.pb.height)};
    // Rows get definite space only when the inner height is known, else max-content. A percentage
    // basis exists only when the sizing marks the height definite.
    s.rows_available = s.inner.height ? AvailableSpace::definite(*s.inner.height) : AvailableSpace::max_content();
    s.rows_basis = sz.height_definite ? s.inner.height : std::nullopt;
    return s;
}

LayoutOutput layout_grid(LayoutContext& ctx, NodeRef node, const ContainerSizing& sz, RunMode mode) {
    // The records live on the heap, so they stay put while the recursion below runs.
    RetainedGrid& grid = ctx.host.data(node).retained_grid.ensure();
    GridRecord& record = grid.record(mode);
    // A record is reused only when it is valid and the sizing is equal. The changed list is
    // cleared whether or not the rerun gives an output, and a missing output falls through to a
    // full run.
    if (record.valid && record.sizing == sz) {
        std::optional<LayoutOutput> out = rerun_changed_items(ctx, node, grid, record, mode);
        record.changed.clear();
        if (out) {
            ++ctx.grid_reruns;
            return *out;
        }
    }
    record.forget();
    GridRun run = lay_out_grid(ctx, node, sz, mode, record.sc, record.frame);
    // Each item's node stores its index in the item list, which is rewritten after every full run.
    for (uint32_t i = 0; i < record.sc.items.size(); ++i) ctx.host.data(record.sc.items[i].node).grid_item = i;
    record.sizing = sz;
    record.first_item = run.first_item;
    record.output = run.output;
    record.has_absolute_children = run.has_absolute_children;
    // A grid whose rows were sized twice is never reused, so the next call lays it out in full.
    record.valid = !run.rows_sized_twice;
    return run.output;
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
    // Min and max widths come from sizing the columns under min-content, then max-content space,
    // without min or max limits. The results exclude padding and border.
    size_tracks(ctx, sc, frame, 0, AvailableSpace::min_content(), inner_basis.width, style, inner_basis, none, none);
    w.min = tracks_extent(sc.tracks[0], frame.gap[0]);
    size_tracks(ctx, sc, frame, 0, AvailableSpace::max_content(), inner_basis.width, style, inner_basis, none, none);
    w.max = tracks_extent(sc.tracks[0], frame.gap[0]);
    return w;
}

}  // namespace zal::core::layout
