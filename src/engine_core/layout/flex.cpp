// CSS flexible box layout: base sizes, line breaking, flexing, cross sizing and alignment.
#include <limits>
#include <memory>

#include "engine_core/layout/algorithms.h"
#include "engine_core/layout/flex_scratch.h"

namespace zal::core::layout {
namespace {

// Keeps one scratch per `ctx.depth`, so runs at different depths use separate vectors. Each
// scratch sits behind a `unique_ptr`, so it stays at the same address when a deeper call grows the
// pool, and a reference returned earlier is still valid after that `resize`.
FlexScratch& scratch_at(LayoutContext& ctx) {
    auto& pool = ctx.flex_scratch;
    if (pool.size() <= ctx.depth) pool.resize(ctx.depth + 1);
    if (!pool[ctx.depth]) pool[ctx.depth] = std::make_unique<FlexScratch>();
    return *pool[ctx.depth];
}

// Axis data of one container run, computed once in `layout_flex` and read by the helpers below.
// `main` and `cross` map the flex axes onto width and height.
struct FlexFrame {
    bool row;
    Axis main, cross;
    OptSize inner;  // the content box as laid out
    OptSize basis;  // the content box as a percentage basis (a content-sized height is none)
    float gap_main, gap_cross;
};

float margin_main(const FlexItem& it, const FlexFrame& f) { return edges_sum(it.margin, f.main); }
float margin_cross(const FlexItem& it, const FlexFrame& f) { return edges_sum(it.margin, f.cross); }
// Auto-margin flags for the start side of axis `a`: left when horizontal, top when vertical.
// `auto_end` below gives the matching end side.
bool auto_start(const FlexItem& it, Axis a) { return a == Axis::horizontal ? it.margin_auto.left : it.margin_auto.top; }
bool auto_end(const FlexItem& it, Axis a) { return a == Axis::horizontal ? it.margin_auto.right : it.margin_auto.bottom; }
// Returns a writable reference, so main-axis auto margins can be replaced by their share of the
// free space.
float& margin_start_ref(FlexItem& it, Axis a) { return a == Axis::horizontal ? it.margin.left : it.margin.top; }
float& margin_end_ref(FlexItem& it, Axis a) { return a == Axis::horizontal ? it.margin.right : it.margin.bottom; }

// The width a column item is measured at: its property, a stretch, or fit-content.
float column_item_width(LayoutContext& ctx, const FlexItem& it, const FlexFrame& f) {
    // A fixed cross size is used as is, with no measuring.
    if (it.size_cross) return *it.size_cross;
    // `f.inner.width` always holds a value, because `layout_flex` sets it from `sz.width` minus
    // padding and border.
    float avail = *f.inner.width - margin_cross(it, f);
    float w;
    // A stretch fills the line only when neither horizontal margin is auto; otherwise the item is
    // sized from its content, limited by the available width.
    if (it.align == ItemAlign::stretch && !it.margin_auto.left && !it.margin_auto.right) {
        w = avail;
    } else {
        IntrinsicWidths iw = intrinsic_widths(ctx, it.node, f.inner.width);
        w = fit_content_width(iw, avail);
    }
    // The item is clamped to its min and max, then floored at its padding plus border, so the
    // padding and border win over a max. For example, min 50, max 80, w 100 gives 80; with
    // pb_cross 90 the result is 90.
    return std::max(clamp_size(w, it.min_cross, it.max_cross), it.pb_cross);
}

// Content-based main size of an item: {min-content, max-content}.
std::pair<float, float> content_main_sizes(LayoutContext& ctx, const FlexItem& it, const FlexFrame& f) {
    // In a row the main size is a width, so the intrinsic widths answer directly.
    if (f.row) {
        IntrinsicWidths iw = intrinsic_widths(ctx, it.node, f.inner.width);
        return {iw.min, iw.max};
    }
    // In a column the main size is a height. It is measured once at the width the item will have,
    // so its min-content and max-content are the same value.
    float w = column_item_width(ctx, it, f);
    LayoutInput in;
    in.known = {w, std::nullopt};
    in.parent_size = f.basis;
    in.available = {AvailableSpace::definite(w), AvailableSpace::max_content()};
    in.content_only = true;
    float h = layout_node(ctx, it.node, in, RunMode::measure).size.height;
    return {h, h};
}

void init_item(LayoutContext& ctx, FlexItem& it, const LayoutStyle& parent, const FlexFrame& f) {
    const LayoutStyle& cs = *it.style;
    // Margins on both axes resolve their percentages against the inner width.
    it.margin = resolve_edges(cs.margin, f.inner.width);
    it.margin_auto = {cs.margin.left.is_auto(), cs.margin.right.is_auto(), cs.margin.top.is_auto(), cs.margin.bottom.is_auto()};
    BoxModel box = resolve_box(cs, f.basis);
    it.pb_main = axis_of(box.pb, f.main);
    it.pb_cross = axis_of(box.pb, f.cross);
    it.min_main = axis_of(box.min, f.main);
    it.max_main = axis_of(box.max, f.main);
    it.min_cross = axis_of(box.min, f.cross);
    it.max_cross = axis_of(box.max, f.cross);
    // `size_main` is set only when the main size property resolves, and is then clamped by the
    // item's min and max.
    it.size_main = clamped(axis_of(box.size, f.main), box, f.main);
    // A cross size the aspect ratio gives is not fixed: the item may still be stretched, and
    // is measured otherwise (its content may enlarge it).
    if (!axis_of(cs.size, f.cross).is_auto()) it.size_cross = clamped(axis_of(box.size, f.cross), box, f.cross);
    // `align_self` falls back to the container's `align_items`.
    it.align = resolved_align(cs.align_self, parent.align_items);
    // Baseline alignment needs a row, so a column item aligned to the baseline is placed at the
    // start instead.
    if (!f.row && it.align == ItemAlign::baseline) it.align = ItemAlign::flex_start;
    // Negative grow and shrink factors act as zero, which later freezes the item.
    it.grow = std::max(cs.flex_grow, 0.0f);
    it.shrink = std::max(cs.flex_shrink, 0.0f);
    it.frozen = false;

    // The flex basis resolves against the main percentage basis and is floored at padding plus
    // border. If it does not resolve, the main size property is used. If that is also none, the
    // item's max-content main size becomes the base.
    std::optional<float> basis = resolve(cs.flex_basis, axis_of(f.basis, f.main));
    if (basis) basis = std::max(*basis, it.pb_main);
    else basis = axis_of(box.size, f.main);
    std::optional<std::pair<float, float>> content;
    if (basis) {
        it.base = *basis;
    } else {
        content = content_main_sizes(ctx, it, f);
        it.base = content->second;
    }
    it.base = std::max(it.base, it.pb_main);

    // Without an explicit min, the automatic minimum is the min-content size, capped by the max
    // and by a specified main size. For example, min-content 200 with a width of 120 and pb 10
    // gives 120.
    if (it.min_main) {
        it.resolved_min_main = *it.min_main;
    } else {
        if (!content) content = content_main_sizes(ctx, it, f);
        float suggestion = content->first;
        if (it.max_main) suggestion = std::min(suggestion, *it.max_main);
        if (auto specified = resolve(axis_of(cs.size, f.main), axis_of(f.basis, f.main)))
            suggestion = std::min(suggestion, std::max(*specified, it.pb_main));
        it.resolved_min_main = suggestion;
    }
    it.resolved_min_main = std::max(it.resolved_min_main, it.pb_main);
    // The hypothetical main size is the base clamped to the resolved min and the max, and never
    // smaller than padding plus border.
    it.hyp_main = std::max(clamp_size(it.base, it.resolved_min_main, it.max_main), it.pb_main);
}

// Flexes the `n` items of one line in place: sets `target_main` for each item and leaves `frozen`
// true for all of them.
void resolve_flexible_lengths(FlexItem* items, size_t n, float inner_main, const FlexFrame& f) {
    float gaps = n > 1 ? f.gap_main * float(n - 1) : 0.0f;
    float used = gaps;
    for (size_t i = 0; i < n; ++i) used += items[i].hyp_main + margin_main(items[i], f);
    // The line grows only when its outer hypothetical sizes and gaps fall short of the inner main
    // size. An exact fit takes the shrink path with zero free space.
    const bool growing = used < inner_main;
    for (size_t i = 0; i < n; ++i) {
        FlexItem& it = items[i];
        float factor = growing ? it.grow : it.shrink;
        it.target_main = it.hyp_main;
        // An item is frozen from the start if its factor is zero, if it grows while its max
        // already cut the base, or if it shrinks while its min already raised the base.
        it.frozen = factor == 0 || (growing && it.base > it.hyp_main) || (!growing && it.base < it.hyp_main);
    }
    // Frozen items count at their target size, unfrozen ones at their base size.
    auto free_space = [&] {
        float s = inner_main - gaps;
        for (size_t i = 0; i < n; ++i)
            s -= (items[i].frozen ? items[i].target_main : items[i].base) + margin_main(items[i], f);
        return s;
    };
    const float initial_free = free_space();
    for (;;) {
        bool all_frozen = true;
        float factors = 0, scaled = 0;
        for (size_t i = 0; i < n; ++i) {
            if (items[i].frozen) continue;
            all_frozen = false;
            factors += growing ? items[i].grow : items[i].shrink;
            // Shrinking is weighted by the inner base size (base minus padding and border) times
            // the shrink factor, so items without content room shrink less.
            scaled += (items[i].base - items[i].pb_main) * items[i].shrink;
        }
        if (all_frozen) break;
        float remaining = free_space();
        // When the unfrozen factors sum to less than 1, only that fraction of the initial free
        // space is handed out. For example, a single item with grow 0.5 and 100px free receives
        // 50px.
        if (factors < 1.0f) {
            float limited = initial_free * factors;
            if (std::fabs(limited) < std::fabs(remaining)) remaining = limited;
        }
        for (size_t i = 0; i < n; ++i) {
            FlexItem& it = items[i];
            if (it.frozen) continue;
            it.target_main = it.base;
            // With no free space left, unfrozen items stay at their base size.
            if (remaining == 0) continue;
            if (growing && factors > 0) it.target_main += remaining * it.grow / factors;
            else if (!growing && scaled > 0) it.target_main += remaining * (it.base - it.pb_main) * it.shrink / scaled;
        }
        float total = 0;
        for (size_t i = 0; i < n; ++i) {
            FlexItem& it = items[i];
            if (it.frozen) continue;
            // Each target is clamped. A positive violation means a min raised the item, a negative
            // one means a max cut it.
            float c = std::max(clamp_size(it.target_main, it.resolved_min_main, it.max_main), it.pb_main);
            it.violation = c - it.target_main;
            it.target_main = c;
            total += it.violation;
        }
        for (size_t i = 0; i < n; ++i) {
            FlexItem& it = items[i];
            if (it.frozen) continue;
            // A total that is neither positive nor negative (zero, or NaN from overflowing
            // sizes) freezes everything, so the loop always ends.
            bool freeze_all = !(total > 0 || total < 0);
            // A positive total freezes the items a min raised, and a negative total freezes those
            // a max cut. At least one of those items exists in either case, so each pass freezes
            // at least one item.
            if (freeze_all || (total > 0 && it.violation > 0) || (total < 0 && it.violation < 0)) it.frozen = true;
        }
    }
}

}  // namespace

LayoutOutput layout_flex(LayoutContext& ctx, NodeRef node, const ContainerSizing& sz, RunMode mode) {
    const LayoutStyle& style = ctx.host.style(node);
    // The vectors are cleared, not reallocated, so their capacity carries over between runs at
    // this depth.
    FlexScratch& sc = scratch_at(ctx);
    std::vector<FlexItem>& items = sc.items;
    std::vector<FlexLine>& lines = sc.lines;
    items.clear();
    lines.clear();

    FlexFrame f;
    // Any direction other than `row` takes the column path.
    f.row = style.flex_direction == FlexDirection::row;
    f.main = f.row ? Axis::horizontal : Axis::vertical;
    f.cross = other(f.main);
    const Edges<float>& pbe = sz.box.padding_border;
    f.inner = {sz.width - sz.box.pb.width, opt_sub(sz.height, sz.box.pb.height)};
    // The height serves as a percentage basis only when the container's height is definite, even
    // if a height is known for layout.
    f.basis = {f.inner.width, sz.height_definite ? f.inner.height : std::nullopt};
    std::optional<float> inner_main = axis_of(f.inner, f.main);
    std::optional<float> inner_cross = axis_of(f.inner, f.cross);
    f.gap_main = resolve_or_zero(f.row ? style.gap.width : style.gap.height, axis_of(f.basis, f.main));
    f.gap_cross = resolve_or_zero(f.row ? style.gap.height : style.gap.width, axis_of(f.basis, f.cross));
    const bool wrap = style.flex_wrap == FlexWrap::wrap;
    // Converts the container's min and max from border-box to content-box values and never returns
    // less than 0.
    auto inner_clamp = [&](float v, Axis a) {
        float pb = axis_of(sz.box.pb, a);
        return std::max(0.0f, clamp_size(v, opt_sub(axis_of(sz.min, a), pb), opt_sub(axis_of(sz.max, a), pb)));
    };

    for_each_in_flow_child(ctx, node, mode, [&](NodeRef child, const LayoutStyle& cs) {
        FlexItem& it = items.emplace_back();
        it.node = child;
        it.style = &cs;
        init_item(ctx, it, style, f);
    });

    // Lines.
    if (!wrap || !inner_main || items.empty()) {
        // A single line holds every item when wrapping is off, the main size is indefinite, or
        // there are no items.
        lines.push_back({0, items.size()});
    } else {
        size_t begin = 0;
        float used = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            float outer = items[i].hyp_main + margin_main(items[i], f);
            // `i > begin` keeps at least one item on each line, even one that overflows. The 1e-4
            // slack absorbs rounding. For example, with inner 100, gap 10 and outer sizes 60, 30,
            // 20, the first line takes 60 and 30 (exactly 100), and 20 starts a new line.
            if (i > begin && used + f.gap_main + outer > *inner_main + 1e-4f) {
                lines.push_back({begin, i});
                begin = i;
                used = outer;
            } else {
                used += (i > begin ? f.gap_main : 0.0f) + outer;
            }
        }
        lines.push_back({begin, items.size()});
    }

    // An indefinite main size reaches this point only with a single line. Its size is the sum of
    // hypothetical outer sizes and gaps, clamped by the container's min and max.
    if (!inner_main) {
        float longest = 0;
        for (const FlexLine& line : lines) {
            float sum = 0;
            for (size_t i = line.begin; i < line.end; ++i)
                sum += items[i].hyp_main + margin_main(items[i], f) + (i > line.begin ? f.gap_main : 0.0f);
            longest = std::max(longest, sum);
        }
        inner_main = inner_clamp(longest, f.main);
    }
    for (const FlexLine& line : lines) resolve_flexible_lengths(items.data() + line.begin, line.end - line.begin, *inner_main, f);

    // Hypothetical cross sizes.
    for (size_t i = 0; i < items.size(); ++i) {
        FlexItem& it = items[i];
        std::optional<float> baseline;
        // A container's baseline comes from its content, so it is measured even when sized.
        bool need_baseline = f.row && !ctx.host.children(it.node).empty() &&
                             (it.align == ItemAlign::baseline || (sz.want_baseline && i == 0));
        // A single line of definite cross size stretches its items to that size, so measuring
        // them first would change nothing (the first item of a row still gives its baseline).
        bool stretched_to_line = !wrap && inner_cross && it.align == ItemAlign::stretch && !it.size_cross &&
                                 !auto_start(it, f.cross) && !auto_end(it, f.cross) && !(f.row && i == 0);
        if (it.size_cross && !need_baseline) {
            it.hyp_cross = *it.size_cross;
        } else if (stretched_to_line && !need_baseline) {
            // The item takes the line's cross size less its margins, clamped, without any
            // measuring.
            it.hyp_cross = std::max(clamp_size(*inner_cross - margin_cross(it, f), it.min_cross, it.max_cross), it.pb_cross);
        } else {
            LayoutInput in;
            if (it.size_cross) axis_of(in.known, f.cross) = *it.size_cross;
            in.want_baseline = need_baseline;
            axis_of(in.known, f.main) = it.target_main;
            in.parent_size = f.basis;
            // In a column the item's height is a content size unless its main size is set or the
            // container height is a definite basis.
            in.height_from_content = !f.row && !it.size_main && !f.basis.height;
            axis_of(in.available, f.main) = AvailableSpace::definite(it.target_main);
            axis_of(in.available, f.cross) =
                inner_cross ? AvailableSpace::definite(*inner_cross - margin_cross(it, f)) : AvailableSpace::max_content();
            LayoutOutput out = layout_node(ctx, it.node, in, RunMode::measure);
            it.hyp_cross = axis_of(out.size, f.cross);
            baseline = out.first_baseline;
        }
        // An item without a baseline uses its outer cross end as its ascent.
        it.ascent = edge_start(it.margin, f.cross) + baseline.value_or(it.hyp_cross);
    }

    // Line cross sizes: the largest outer size of the other items, the largest distances of a
    // baseline from its item's outer start and end summed, and zero. Negative margins can put a
    // baseline outside its margin box, so either distance may be negative.
    for (FlexLine& line : lines) {
        // Using negative infinity as the sentinel lets a negative ascent or descent still be
        // recorded.
        constexpr float none = -std::numeric_limits<float>::infinity();
        float outer_max = 0, ascent = none, descent = none;
        for (size_t i = line.begin; i < line.end; ++i) {
            const FlexItem& it = items[i];
            float outer = it.hyp_cross + margin_cross(it, f);
            if (it.align == ItemAlign::baseline) {
                ascent = std::max(ascent, it.ascent);
                descent = std::max(descent, outer - it.ascent);
            } else {
                outer_max = std::max(outer_max, outer);
            }
        }
        const bool baselines = ascent != none;
        line.max_ascent = baselines ? ascent : 0.0f;
        line.cross = baselines ? std::max(outer_max, ascent + descent) : outer_max;
    }
    // A line that does not wrap takes the container's definite cross size, or else its own size
    // clamped by the container's min and max.
    if (!wrap) {
        lines[0].cross = inner_cross ? *inner_cross : inner_clamp(lines[0].cross, f.cross);
    }
    float lines_total = 0;
    for (size_t l = 0; l < lines.size(); ++l) lines_total += lines[l].cross + (l > 0 ? f.gap_cross : 0.0f);
    if (!inner_cross) inner_cross = inner_clamp(lines_total, f.cross);

    // Line placement along the cross axis.
    {
        // Lines start at the container's padding plus border on the cross-start side.
        float cursor = edge_start(pbe, f.cross);
        float between = 0;
        if (wrap) {
            float free = *inner_cross - lines_total;
            ContentAlign ac = style.align_content.value_or(ContentAlign::stretch);
            // When `align_content` is stretch, any positive leftover is split evenly among the
            // lines. This makes the free space zero before the lines are distributed.
            if (ac == ContentAlign::stretch && free > 0) {
                for (FlexLine& line : lines) line.cross += free / float(lines.size());
                free = 0;
            }
            Distribution d = distribute_content(ac, free, lines.size());
            cursor += d.start;
            between = d.between;
        }
        for (FlexLine& line : lines) {
            line.offset = cursor;
            // The gap and the distributed spacing both follow each line.
            cursor += line.cross + f.gap_cross + between;
        }
    }

    // Main-axis alignment, stretching and cross-axis alignment.
    ContentAlign jc = style.justify_content.value_or(ContentAlign::flex_start);
    for (FlexLine& line : lines) {
        size_t n = line.end - line.begin;
        float used = n > 1 ? f.gap_main * float(n - 1) : 0.0f;
        int auto_margins = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            used += items[i].target_main + margin_main(items[i], f);
            auto_margins += auto_start(items[i], f.main) + auto_end(items[i], f.main);
        }
        float free = *inner_main - used;
        // Main-axis auto margins take any positive free space before `justify_content` sees it.
        // For example, 90px free over 3 auto margins gives each margin 30px.
        if (free > 0 && auto_margins > 0) {
            float share = free / float(auto_margins);
            for (size_t i = line.begin; i < line.end; ++i) {
                if (auto_start(items[i], f.main)) margin_start_ref(items[i], f.main) = share;
                if (auto_end(items[i], f.main)) margin_end_ref(items[i], f.main) = share;
            }
            free = 0;
        }
        Distribution d = distribute_content(jc, free, n);
        float cursor = edge_start(pbe, f.main) + d.start;
        for (size_t i = line.begin; i < line.end; ++i) {
            FlexItem& it = items[i];
            it.main_pos = cursor + edge_start(it.margin, f.main);
            cursor += it.target_main + margin_main(it, f) + f.gap_main + d.between;

            bool cross_auto_margin = auto_start(it, f.cross) || auto_end(it, f.cross);
            // An item stretches only when it aligns to stretch, has no fixed cross size, and has
            // no cross auto margin.
            it.stretched = it.align == ItemAlign::stretch && !it.size_cross && !cross_auto_margin;
            if (it.stretched)
                it.target_cross = std::max(clamp_size(line.cross - margin_cross(it, f), it.min_cross, it.max_cross), it.pb_cross);
            else
                it.target_cross = it.hyp_cross;
            // May be negative when the item overflows its line.
            float cross_free = line.cross - it.target_cross - margin_cross(it, f);
            float offset;
            if (cross_auto_margin) {
                float room = std::max(cross_free, 0.0f);
                int count = auto_start(it, f.cross) + auto_end(it, f.cross);
                // With both cross margins auto the item is centred. With only the start margin
                // auto it goes to the end, and with only the end margin auto it stays at the
                // start. Overflow is treated as no room.
                offset = auto_start(it, f.cross) ? room / float(count) : 0.0f;
            } else if (it.align == ItemAlign::baseline) {
                // Lines up this item's baseline with the line's largest ascent.
                offset = line.max_ascent - it.ascent;
            } else {
                offset = align_offset(it.align, cross_free);
            }
            it.cross_pos = line.offset + offset + edge_start(it.margin, f.cross);
        }
    }

    Size<float> size;
    // Width always comes from `sz.width`, and height from `sz.height` when it is known. Only an
    // indefinite height uses the computed inner size plus padding and border.
    axis_of(size, f.main) = *inner_main + axis_of(sz.box.pb, f.main);
    axis_of(size, f.cross) = *inner_cross + axis_of(sz.box.pb, f.cross);
    size.width = sz.width;
    if (sz.height) size.height = *sz.height;

    // The first baseline: that of the first line's baseline-aligned items, else of the first item.
    std::optional<float> first_baseline;
    if (!items.empty() && f.row) {
        const FlexItem& first = items[0];
        bool aligned = std::any_of(items.begin() + ptrdiff_t(lines[0].begin), items.begin() + ptrdiff_t(lines[0].end),
                                   [](const FlexItem& it) { return it.align == ItemAlign::baseline; });
        // `ascent` includes the start margin, so `margin.top` is subtracted to measure from the
        // border box.
        first_baseline = aligned ? lines[0].offset + lines[0].max_ascent : first.cross_pos + first.ascent - first.margin.top;
    } else if (!items.empty() && mode == RunMode::measure && sz.want_baseline) {
        const FlexItem& first = items[0];
        LayoutInput in;
        in.known = {first.target_cross, first.target_main};
        in.parent_size = f.basis;
        in.height_from_content = !(first.size_main || f.basis.height);
        in.want_baseline = true;
        in.available = {AvailableSpace::definite(first.target_cross), AvailableSpace::definite(first.target_main)};
        LayoutOutput out = layout_node(ctx, first.node, in, RunMode::measure);
        // Without a baseline, the bottom edge of the first item's box is used.
        first_baseline = first.main_pos + out.first_baseline.value_or(out.size.height);
    }

    if (mode == RunMode::perform) {
        for (FlexItem& it : items) {
            LayoutInput in;
            axis_of(in.known, f.main) = it.target_main;
            axis_of(in.known, f.cross) = it.target_cross;
            in.parent_size = f.basis;
            // A height is a percentage basis when fixed, flexed in a definite column, or
            // stretched by a single line of definite height.
            in.height_from_content = f.row ? !(it.size_cross || (it.stretched && !wrap && f.basis.height))
                                           : !(it.size_main || f.basis.height);
            axis_of(in.available, f.main) = AvailableSpace::definite(it.target_main);
            axis_of(in.available, f.cross) = AvailableSpace::definite(it.target_cross);
            LayoutOutput out = layout_node(ctx, it.node, in, RunMode::perform);
            // Relative offsets move the final box only. Line and item placement ignore them.
            auto [dx, dy] = relative_offset(*it.style, f.basis);
            float x = f.row ? it.main_pos : it.cross_pos;
            float y = f.row ? it.cross_pos : it.main_pos;
            set_box(ctx, it.node, {x + dx, y + dy, out.size.width, out.size.height});
            // In a column the baseline comes from the first item's real layout in this run.
            if (!f.row && &it == &items[0]) first_baseline = y + out.first_baseline.value_or(out.size.height);
        }
        // Absolutely positioned children are placed against the padding box.
        Rect padding_box{sz.box.border.left, sz.box.border.top, size.width - sz.box.border.left - sz.box.border.right,
                         size.height - sz.box.border.top - sz.box.border.bottom};
        Rect content{pbe.left, pbe.top, size.width - sz.box.pb.width, size.height - sz.box.pb.height};
        for (NodeRef child : ctx.host.children(node)) {
            const LayoutStyle& cs = ctx.host.style(child);
            // Hidden children and children that are not absolutely positioned are skipped.
            if (cs.display == Display::none || cs.position != Position::absolute) continue;
            float main_fraction = align_fraction(jc);
            float cross_fraction = align_fraction(resolved_align(cs.align_self, style.align_items));
            // The justify and align fractions are mapped onto x and y according to direction,
            // giving absolute children a static position inside the content box.
            StaticPosition fallback{content, f.row ? main_fraction : cross_fraction, f.row ? cross_fraction : main_fraction};
            layout_absolute_child(ctx, child, padding_box, fallback);
        }
    }
    return {size, first_baseline};
}

// A row sums its children's contributions and gaps, except that with wrapping its min is the
// largest single min. A column takes the largest contribution of each kind.
IntrinsicWidths flex_intrinsic_widths(LayoutContext& ctx, NodeRef node, const BoxModel& box) {
    const LayoutStyle& style = ctx.host.style(node);
    const OptSize inner_basis = inner_of(box);
    const bool row = style.flex_direction == FlexDirection::row;
    const bool wrap = style.flex_wrap == FlexWrap::wrap;
    float gap = resolve_or_zero(style.gap.width, inner_basis.width);
    IntrinsicWidths w;
    size_t count = 0;
    for (NodeRef child : ctx.host.children(node)) {
        if (!in_flow(ctx.host.style(child))) continue;
        float cmin = width_contribution(ctx, child, inner_basis, true);
        float cmax = width_contribution(ctx, child, inner_basis, false);
        if (!row) {
            w.min = std::max(w.min, cmin);
            w.max = std::max(w.max, cmax);
            continue;
        }
        // The gap is added before every counted row child except the first. `count` advances only
        // on the row path.
        float g = count > 0 ? gap : 0.0f;
        w.min = wrap ? std::max(w.min, cmin) : w.min + cmin + g;
        w.max += cmax + g;
        ++count;
    }
    return w;
}

}  // namespace zal::core::layout
