// The grid track sizing algorithm for one axis: intrinsic sizes from item contributions,
// spanning items, maximizing, flexible tracks and stretching of auto tracks.
#include "engine_core/layout/grid/grid_scratch.h"

namespace zal::core::layout {
namespace {

using Kind = Breadth::Kind;

// A min sizing function that depends on the items' content: auto, min-content or max-content.
bool min_intrinsic(const GridTrack& t) {
    return t.min.kind == Kind::automatic || t.min.kind == Kind::min_content || t.min.kind == Kind::max_content;
}
// Fit-content with a resolved length counts as content-based too, since its limit follows the
// content up to the argument.
bool max_intrinsic(const GridTrack& t) {
    return t.max.kind == Kind::automatic || t.max.kind == Kind::min_content || t.max.kind == Kind::max_content ||
           t.max.kind == Kind::fit_content_length;
}
// Max sizing functions that grow toward the max-content contribution; a min-content maximum is not
// among them.
bool max_max_content(const GridTrack& t) {
    return t.max.kind == Kind::automatic || t.max.kind == Kind::max_content || t.max.kind == Kind::fit_content_length;
}
bool flexible(const GridTrack& t) { return t.max.kind == Kind::fr; }
// A negative flex factor counts as zero.
float flex_factor(const GridTrack& t) { return std::max(t.max.value, 0.0f); }

// Gaps between the non-collapsed tracks of [begin, end).
float gaps_within(const std::vector<GridTrack>& tracks, int begin, int end, float gap) {
    // Example: three non-collapsed tracks with a gap of 10 give 20; one or none give 0, and
    // collapsed tracks add no gap.
    int n = 0;
    for (int i = begin; i < end; ++i) n += !tracks[size_t(i)].collapsed;
    return n > 1 ? gap * float(n - 1) : 0.0f;
}

}  // namespace

// Resets every track's sizing state from its sizing functions before a run. Collapsed tracks
// become fixed at zero. Percentages resolve against `basis`, or act as auto when it is absent.
// Example: a minimum of 25% with a basis of 400 becomes a length of 100, so the base starts at
// 100.
void prepare_tracks(std::vector<GridTrack>& tracks, std::optional<float> basis) {
    for (GridTrack& t : tracks) {
        if (t.collapsed) {
            t.min = t.max = Breadth{Kind::length, 0.0f};
        }
        if (t.min.kind == Kind::percent)
            t.min = basis ? Breadth{Kind::length, t.min.value * *basis} : Breadth{Kind::automatic, 0};
        if (t.max.kind == Kind::percent)
            t.max = basis ? Breadth{Kind::length, t.max.value * *basis} : Breadth{Kind::automatic, 0};
        t.fit_limit = infinity;
        // A fit-content percentage with no basis gets an infinite argument, so it caps nothing.
        if (t.max.kind == Kind::fit_content_percent) {
            t.max = Breadth{Kind::fit_content_length, basis ? t.max.value * *basis : infinity};
        }
        if (t.max.kind == Kind::fit_content_length) t.fit_limit = std::max(t.max.value, 0.0f);
        // The base starts at a fixed minimum or 0, the limit at a fixed maximum or infinity;
        // minmax(100, 50) gives base 100 and a limit raised to 100.
        t.base = t.min.kind == Kind::length ? std::max(t.min.value, 0.0f) : 0.0f;
        t.limit = t.max.kind == Kind::length ? std::max(t.max.value, 0.0f) : infinity;
        if (t.limit < t.base) t.limit = t.base;
        // Cleared here; only the limit step of `distribute` sets it again.
        t.infinitely_growable = false;
    }
}

namespace {

// The largest size the max sizing function allows; infinite for content-based and flexible maxima.
float fixed_max(const GridTrack& t) {
    if (t.max.kind == Kind::length) return t.limit;
    if (t.max.kind == Kind::fit_content_length) return t.fit_limit;
    return infinity;
}

// Shares `extra` equally among `picked` tracks, none passing its room (room(t) is the most it
// may still take); returns what is left.
template <typename Room>
float spread(std::vector<GridTrack>& tracks, const std::vector<int>& picked, float extra, Room room) {
    // Each round offers every open track an equal share. A track whose room is below the share
    // takes only its room and freezes, and the round is repeated for the rest. Example: 30 over
    // rooms 5, infinite, infinite: the first track takes 5 and freezes, then 12.5 goes to each
    // other track. Each repeated round freezes at least one track, which bounds the rounds.
    // `incurred` only accumulates here, so callers zero it first; whatever remains once all tracks
    // freeze is returned.
    for (int i : picked) tracks[size_t(i)].frozen = false;
    for (size_t round = 0; round <= picked.size() && extra > 1e-5f; ++round) {
        int open = 0;
        for (int i : picked) open += !tracks[size_t(i)].frozen;
        if (open == 0) break;
        float share = extra / float(open);
        bool froze = false;
        for (int i : picked) {
            GridTrack& t = tracks[size_t(i)];
            if (t.frozen) continue;
            // Room counts what the track already took in earlier rounds.
            float r = room(t) - t.incurred;
            if (r < share) {
                r = std::max(r, 0.0f);
                t.incurred += r;
                extra -= r;
                t.frozen = true;
                froze = true;
            }
        }
        if (froze) continue;
        for (int i : picked)
            if (!tracks[size_t(i)].frozen) tracks[size_t(i)].incurred += share;
        // No track froze, so the whole remainder has been given out.
        extra = 0;
    }
    return extra;
}

// Whether `distribute` grows base sizes or growth limits.
enum class Target { base, limit };

// Per-axis state shared by the steps; `affected` and `beyond` are reused buffers.
struct SizingState {
    GridScratch& sc;
    std::vector<GridTrack>& tracks;
    int axis;
    float gap;
    AvailableSpace available;
    std::vector<int> affected;
    std::vector<int> beyond;
};

// Caps a contribution at the sum of the spanned tracks' fixed maxima plus gaps, but never below
// the item's minimum contribution. Example: two tracks with maxima of 50, a gap of 10, a
// contribution of 200 and a minimum of 80 give 110. One content-based or flexible maximum makes
// the cap infinite.
float limited(const SizingState& s, const GridItem& it, float contribution) {
    float cap = gaps_within(s.tracks, it.start[s.axis], it.end[s.axis], s.gap);
    for (int i = it.start[s.axis]; i < it.end[s.axis] && !std::isinf(cap); ++i) cap += fixed_max(s.tracks[size_t(i)]);
    return std::max(std::min(contribution, cap), it.contribution[s.axis].minimum);
}

// One step of sizing for items of one span: grow the chosen size of the chosen tracks so the
// items' contributions fit.
template <typename Filter, typename Contribution, typename Beyond>
void distribute(SizingState& s, int span, Target target, Filter filter, Contribution contribution, Beyond beyond_filter,
                bool fit_content_caps) {
    // `planned` keeps, per track, the largest increase any one item of this span asks for.
    // Increases apply only after every item is seen, so items of one span don't build on each
    // other's growth. `touched` marks tracks some item could grow.
    for (GridTrack& t : s.tracks) t.planned = 0, t.touched = false;
    bool any = false;
    for (GridItem& it : s.sc.items) {
        // Items crossing a flexible track are left to the flexible step.
        if (it.span[s.axis] != span || it.contribution[s.axis].crosses_flex) continue;
        s.affected.clear();
        float sum = gaps_within(s.tracks, it.start[s.axis], it.end[s.axis], s.gap);
        for (int i = it.start[s.axis]; i < it.end[s.axis]; ++i) {
            GridTrack& t = s.tracks[size_t(i)];
            // For a limit target an infinite limit counts as its base.
            sum += target == Target::base ? t.base : (std::isinf(t.limit) ? t.base : t.limit);
            if (filter(t)) s.affected.push_back(i);
        }
        if (s.affected.empty()) continue;
        any = true;
        for (int i : s.affected) s.tracks[size_t(i)].touched = true;
        // Example: a span whose tracks and gaps add up to 120 and a contribution of 150 leave 30
        // to share.
        float extra = std::max(0.0f, contribution(it, it.contribution[s.axis]) - sum);
        if (extra <= 0) continue;
        // Zeroed per item because `spread` accumulates.
        for (int i : s.affected) s.tracks[size_t(i)].incurred = 0;
        // A growth limit free to grow stops at the fit-content argument of its track, if any.
        auto room_up_to_limit = [&](const GridTrack& t) {
            // For a base, room runs up to the limit. For a limit, a finite limit not made growable
            // in this span has none; otherwise room is unbounded unless a fit-content argument
            // caps it.
            if (target == Target::base) return std::isinf(t.limit) ? infinity : t.limit - t.base;
            if (!std::isinf(t.limit) && !t.infinitely_growable) return 0.0f;
            if (t.max.kind != Kind::fit_content_length) return infinity;
            return std::max(t.fit_limit - (std::isinf(t.limit) ? t.base : t.limit), 0.0f);
        };
        extra = spread(s.tracks, s.affected, extra, room_up_to_limit);
        // What no limit could take goes to the tracks `beyond_filter` picks, or to all affected
        // tracks when it picks none.
        if (extra > 1e-5f) {
            s.beyond.clear();
            for (int i : s.affected)
                if (beyond_filter(s.tracks[size_t(i)])) s.beyond.push_back(i);
            if (s.beyond.empty()) s.beyond = s.affected;
            auto room_beyond = [&](const GridTrack& t) {
                // With caps on, a fit-content track stops at its argument, but keeps whatever it
                // already took.
                if (fit_content_caps && t.max.kind == Kind::fit_content_length) {
                    float size = target == Target::base ? t.base : (std::isinf(t.limit) ? t.base : t.limit);
                    return std::max(t.fit_limit - size, t.incurred);
                }
                return infinity;
            };
            extra = spread(s.tracks, s.beyond, extra, room_beyond);
            // A fit-content track past its argument counts as fixed: a growth limit left with
            // only such tracks takes no more, a base size still must.
            if (extra > 1e-5f && target == Target::base)
                spread(s.tracks, s.affected, extra, [](const GridTrack&) { return infinity; });
        }
        for (int i : s.affected) {
            GridTrack& t = s.tracks[size_t(i)];
            // The most any single item asked for, not a sum.
            t.planned = std::max(t.planned, t.incurred);
        }
    }
    // With no item touching a track, infinite limits stay infinite.
    if (!any) return;
    for (GridTrack& t : s.tracks) {
        if (!t.touched) continue;
        if (target == Target::base) {
            t.base += t.planned;
        } else if (std::isinf(t.limit)) {
            // An infinite limit becomes finite even when nothing was added to it.
            t.limit = t.base + t.planned;
            // The newly finite limit may still grow in the next limit step of the same span.
            t.infinitely_growable = true;
        } else {
            t.limit += t.planned;
        }
    }
}

// The size of one fr in `space`. Leftover is the space minus gaps and minus the bases of
// inflexible tracks; a flexible track whose share falls below its base becomes inflexible, and the
// pass repeats. Example: 300 over two 1fr tracks with bases 200 and 0: a share of 150 is below
// 200, so that track drops out, leaving 100 for one factor, and the result is 100. Factors summing
// below 1 count as 1: one 0.5fr track over 100 gets 50.
float find_fr_size(const std::vector<GridTrack>& tracks, int begin, int end, float space, float gap) {
    float leftover = space - gaps_within(tracks, begin, end, gap);
    float factors = 0;
    for (int i = begin; i < end; ++i) {
        const GridTrack& t = tracks[size_t(i)];
        if (flexible(t)) factors += flex_factor(t);
        else leftover -= t.base;
    }
    // Tracks whose base exceeds their share are taken as inflexible, one pass per change.
    std::vector<bool> inflexible(size_t(end - begin), false);
    for (int pass = 0; pass <= end - begin; ++pass) {
        float f = std::max(factors, 1.0f);
        float hyp = leftover / f;
        bool changed = false;
        for (int i = begin; i < end; ++i) {
            const GridTrack& t = tracks[size_t(i)];
            if (!flexible(t) || inflexible[size_t(i - begin)]) continue;
            if (hyp * flex_factor(t) < t.base) {
                inflexible[size_t(i - begin)] = true;
                factors -= flex_factor(t);
                leftover -= t.base;
                changed = true;
            }
        }
        // Negative leftover gives an fr size of 0.
        if (!changed) return std::max(hyp, 0.0f);
    }
    return 0.0f;
}

}  // namespace

// Fills an item's min-content, max-content and minimum contributions for one axis, and whether it
// crosses a flexible track. Heights come from a measure at the item's width, so columns must be
// sized and `width` set before rows. A fixed preferred size makes the minimum the min-content
// contribution. An explicit min size gives that size, at least padding plus border, plus margins.
// Otherwise an auto-minimum track gives a content-based minimum, unless the item spans several
// tracks including a flexible one. Anything else gets padding plus border plus margins.
void measure_contribution(LayoutContext& ctx, GridItem& it, const std::vector<GridTrack>& tracks, int axis, float gap,
                          const OptSize& inner) {
    const Axis ax = grid_axis(axis);
    ItemContribution& c = it.contribution[axis];
    c.crosses_flex = false;
    bool spans_auto_min = false, all_fixed_max = true;
    // Starts from the gaps so that, when every maximum is fixed, it is the whole area size.
    float fixed_sum = gaps_within(tracks, it.start[axis], it.end[axis], gap);
    for (int i = it.start[axis]; i < it.end[axis]; ++i) {
        const GridTrack& t = tracks[size_t(i)];
        c.crosses_flex = c.crosses_flex || flexible(t);
        spans_auto_min = spans_auto_min || t.min.kind == Kind::automatic;
        if (t.max.kind == Kind::length) fixed_sum += t.limit;
        else all_fixed_max = false;
    }
    const LayoutStyle& cs = *it.style;
    BoxModel box = resolve_box(cs, inner);
    float margins = edges_sum(it.margin, ax);
    float content_min;
    if (axis == 0) {
        c.min_content = width_contribution(ctx, it.node, inner, true);
        c.max_content = width_contribution(ctx, it.node, inner, false);
        content_min = intrinsic_widths(ctx, it.node, inner.width).min;
    } else {
        LayoutInput in;
        in.known = {it.width, std::nullopt};
        in.parent_size = inner;
        in.available = {AvailableSpace::definite(it.width), AvailableSpace::max_content()};
        float h = layout_node(ctx, it.node, in, RunMode::measure).size.height;
        // A measured height serves as both the min-content and max-content contribution.
        c.min_content = c.max_content = h + margins;
        in.content_only = true;
        // With a height set, a second, content-only measure gives the content height the automatic
        // minimum needs.
        content_min = box.size.height ? layout_node(ctx, it.node, in, RunMode::measure).size.height : h;
    }
    // An aspect-ratio size is not a preferred size here: only the property counts.
    if (resolve(axis_of(cs.size, ax), axis_of(inner, ax))) {
        c.minimum = c.min_content;
    } else if (auto m = axis_of(box.min, ax)) {
        c.minimum = std::max(*m, axis_of(box.pb, ax)) + margins;
    } else if (spans_auto_min && !(it.span[axis] > 1 && c.crosses_flex)) {
        if (auto mx = axis_of(box.max, ax)) content_min = std::min(content_min, *mx);
        // Example: fixed maxima of 40 and 60, a gap of 10 and margins of 5 cap the content minimum
        // at 105.
        if (all_fixed_max) content_min = std::min(content_min, fixed_sum - margins);
        c.minimum = std::max(content_min, axis_of(box.pb, ax)) + margins;
    } else {
        c.minimum = axis_of(box.pb, ax) + margins;
    }
}

// Full sizing for one axis: prepare, measure every item, then resolve. The percentage basis is
// passed apart from the available space.
void size_tracks(LayoutContext& ctx, GridScratch& sc, const GridFrame& frame, int axis, AvailableSpace available,
                 std::optional<float> percent_basis, const LayoutStyle& container, const OptSize& inner,
                 const OptSize& inner_min, const OptSize& inner_max) {
    std::vector<GridTrack>& tracks = sc.tracks[axis];
    prepare_tracks(tracks, percent_basis);
    for (GridItem& it : sc.items) measure_contribution(ctx, it, tracks, axis, frame.gap[axis], inner);
    resolve_track_sizes(sc, frame, axis, available, container, inner_min, inner_max);
}

// Sizes prepared tracks from contributions already held, so a caller can size rows again without
// measuring unchanged items. Steps run in order: single-track items, spanning items by increasing
// span, items crossing flexible tracks, maximizing, flexible expansion, then stretching auto
// tracks.
void resolve_track_sizes(GridScratch& sc, const GridFrame& frame, int axis, AvailableSpace available,
                         const LayoutStyle& container, const OptSize& inner_min, const OptSize& inner_max) {
    std::vector<GridTrack>& tracks = sc.tracks[axis];
    SizingState s{sc, tracks, axis, frame.gap[axis], available, {}, {}};
    const bool min_constraint = available.kind == AvailableSpace::Kind::min_content;
    const bool max_constraint = available.kind == AvailableSpace::Kind::max_content;
    const bool intrinsic_constraint = !available.is_definite();

    // Items spanning one track.
    int max_span = 1;
    for (GridItem& it : sc.items) {
        max_span = std::max(max_span, it.span[axis]);
        const ItemContribution& c = it.contribution[axis];
        if (it.span[axis] != 1 || c.crosses_flex) continue;
        GridTrack& t = tracks[size_t(it.start[axis])];
        switch (t.min.kind) {
            case Kind::min_content: t.base = std::max(t.base, c.min_content); break;
            case Kind::max_content: t.base = std::max(t.base, c.max_content); break;
            case Kind::automatic:
                // Browsers keep the minimum contribution under a min-content constraint too
                // (it differs from the limited min-content one when a min size is set).
                if (max_constraint) t.base = std::max(t.base, limited(s, it, c.max_content));
                else t.base = std::max(t.base, c.minimum);
                break;
            default: break;
        }
        // An infinite limit takes the value outright, since a max with infinity would stay
        // infinite.
        auto raise = [&](float c) { t.limit = std::isinf(t.limit) ? c : std::max(t.limit, c); };
        switch (t.max.kind) {
            case Kind::min_content: raise(c.min_content); break;
            case Kind::max_content:
            case Kind::automatic: raise(c.max_content); break;
            // Example: max-content 300 in fit-content(200) raises the limit to 200.
            case Kind::fit_content_length: raise(std::min(c.max_content, t.fit_limit)); break;
            default: break;
        }
    }
    // A finite limit is never left below its base.
    for (GridTrack& t : tracks)
        if (!std::isinf(t.limit) && t.limit < t.base) t.limit = t.base;

    // Items spanning several tracks, by increasing span.
    for (int span = 2; span <= max_span; ++span) {
        auto any_intrinsic_max = [](const GridTrack& t) { return max_intrinsic(t); };
        auto all = [](const GridTrack&) { return true; };
        distribute(s, span, Target::base, min_intrinsic,
                   [&](const GridItem& it, const ItemContribution& c) {
                       // Under an intrinsic constraint the limited min-content contribution,
                       // otherwise the minimum contribution.
                       return intrinsic_constraint ? limited(s, it, c.min_content) : c.minimum;
                   },
                   any_intrinsic_max, false);
        distribute(s, span, Target::base,
                   [](const GridTrack& t) { return t.min.kind == Kind::min_content || t.min.kind == Kind::max_content; },
                   [](const GridItem&, const ItemContribution& c) { return c.min_content; }, any_intrinsic_max, false);
        distribute(s, span, Target::base,
                   [&](const GridTrack& t) {
                       return t.min.kind == Kind::max_content || (max_constraint && t.min.kind == Kind::automatic);
                   },
                   [&](const GridItem& it, const ItemContribution& c) {
                       return max_constraint ? limited(s, it, c.max_content) : c.max_content;
                   },
                   max_max_content, true);
        for (GridTrack& t : tracks)
            if (!std::isinf(t.limit) && t.limit < t.base) t.limit = t.base;
        // Cleared so that only limits made finite in this span's first limit step may grow in its
        // second.
        for (GridTrack& t : tracks) t.infinitely_growable = false;
        auto min_content = [](const GridItem&, const ItemContribution& c) { return c.min_content; };
        auto max_content = [](const GridItem&, const ItemContribution& c) { return c.max_content; };
        distribute(s, span, Target::limit, max_intrinsic, min_content, all, false);
        distribute(s, span, Target::limit, max_max_content, max_content, all, true);
    }

    // Items crossing flexible tracks grow those tracks' base sizes by flex factor.
    for (GridTrack& t : tracks) t.planned = 0;
    for (GridItem& it : sc.items) {
        const ItemContribution& c = it.contribution[axis];
        if (!c.crosses_flex) continue;
        float sum = gaps_within(tracks, it.start[axis], it.end[axis], s.gap), factors = 0;
        int count = 0;
        for (int i = it.start[axis]; i < it.end[axis]; ++i) {
            GridTrack& t = tracks[size_t(i)];
            sum += t.base;
            if (flexible(t) && min_intrinsic(t)) factors += flex_factor(t), ++count;
        }
        float want = intrinsic_constraint ? limited(s, it, c.min_content) : c.minimum;
        float extra = want - sum;
        if (extra <= 0 || count == 0) continue;
        for (int i = it.start[axis]; i < it.end[axis]; ++i) {
            GridTrack& t = tracks[size_t(i)];
            if (!(flexible(t) && min_intrinsic(t))) continue;
            float share = factors > 0 ? extra * flex_factor(t) / factors : extra / float(count);
            t.planned = std::max(t.planned, share);
        }
    }
    for (GridTrack& t : tracks) {
        t.base += t.planned;
        // From here every limit is finite.
        if (std::isinf(t.limit)) t.limit = t.base;
        if (t.limit < t.base) t.limit = t.base;
    }

    const int count = int(tracks.size());
    auto used_space = [&] {
        float sum = gaps_within(tracks, 0, count, s.gap);
        for (const GridTrack& t : tracks) sum += t.base;
        return sum;
    };

    // Maximize tracks.
    if (max_constraint) {
        // Under a max-content constraint every base grows to its limit.
        for (GridTrack& t : tracks) t.base = std::max(t.base, t.limit);
    } else if (available.is_definite()) {
        float free = available.value - used_space();
        if (free > 0) {
            s.affected.clear();
            for (int i = 0; i < count; ++i) {
                tracks[size_t(i)].incurred = 0;
                s.affected.push_back(i);
            }
            // Free space goes to the bases, none past its limit.
            spread(tracks, s.affected, free, [](const GridTrack& t) { return t.limit - t.base; });
            for (GridTrack& t : tracks) t.base += t.incurred;
        }
    }

    // Expand flexible tracks.
    bool has_flex = false;
    for (const GridTrack& t : tracks) has_flex = has_flex || flexible(t);
    // Under a min-content constraint flexible tracks keep their bases.
    if (has_flex && !min_constraint) {
        float fr = 0;
        if (available.is_definite()) {
            fr = find_fr_size(tracks, 0, count, available.value, s.gap);
        } else {
            // Without definite space, the fr size is the largest of each flexible track's base per
            // factor (the base itself for factors up to 1) and the fr size fitting each crossing
            // item's max-content contribution.
            for (const GridTrack& t : tracks)
                if (flexible(t)) fr = std::max(fr, flex_factor(t) > 1 ? t.base / flex_factor(t) : t.base);
            for (const GridItem& it : sc.items)
                if (it.contribution[axis].crosses_flex)
                    fr = std::max(fr, find_fr_size(tracks, it.start[axis], it.end[axis], it.contribution[axis].max_content,
                                                   s.gap));
            float total = gaps_within(tracks, 0, count, s.gap);
            for (const GridTrack& t : tracks) total += flexible(t) ? std::max(t.base, fr * flex_factor(t)) : t.base;
            Axis ax = grid_axis(axis);
            // Example: rows totalling 150 under a min height of 200 take the fr size that fills
            // 200; one over the max height is fitted to it.
            if (auto mn = axis_of(inner_min, ax); mn && total < *mn) fr = find_fr_size(tracks, 0, count, *mn, s.gap);
            else if (auto mx = axis_of(inner_max, ax); mx && total > *mx) fr = find_fr_size(tracks, 0, count, *mx, s.gap);
        }
        for (GridTrack& t : tracks)
            if (flexible(t)) {
                t.base = std::max(t.base, fr * flex_factor(t));
                t.limit = std::max(t.limit, t.base);
            }
    }

    // Stretch auto tracks.
    std::optional<ContentAlign> align = axis == 0 ? container.justify_content : container.align_content;
    // Only with definite space and content alignment unset or stretch. Example: 90 free over three
    // non-collapsed auto-max tracks gives 30 each.
    if (available.is_definite() && (!align || *align == ContentAlign::stretch)) {
        float free = available.value - used_space();
        int autos = 0;
        for (const GridTrack& t : tracks) autos += t.max.kind == Kind::automatic && !t.collapsed;
        if (free > 0 && autos > 0)
            for (GridTrack& t : tracks)
                if (t.max.kind == Kind::automatic && !t.collapsed) t.base += free / float(autos);
    }
}

// Bases plus gaps between the non-collapsed tracks of the span.
float area_size(const GridScratch& sc, const GridFrame& frame, int axis, const GridItem& item) {
    const std::vector<GridTrack>& tracks = sc.tracks[axis];
    float sum = gaps_within(tracks, item.start[axis], item.end[axis], frame.gap[axis]);
    for (int i = item.start[axis]; i < item.end[axis]; ++i) sum += tracks[size_t(i)].base;
    return sum;
}

// The item's own alignment, then the container's default for items, then stretch.
ItemAlign grid_self_align(const LayoutStyle& container, const LayoutStyle& item, int axis) {
    std::optional<ItemAlign> self = axis == 0 ? item.justify_self : item.align_self;
    std::optional<ItemAlign> items = axis == 0 ? container.justify_items : container.align_items;
    if (self) return *self;
    if (items) return *items;
    // An item with an aspect ratio fills its column and takes its height from the ratio.
    return item.aspect_ratio && axis == 1 ? ItemAlign::start : ItemAlign::stretch;
}

// A definite width is clamped by min and max. Otherwise a stretched item without auto margins
// fills the area less margins, and any other item takes its fit-content width within that. The
// result is clamped and never below padding plus border.
float item_width_in_area(LayoutContext& ctx, const GridItem& item, const LayoutStyle& container, float area_width,
                         const OptSize& inner) {
    const LayoutStyle& cs = *item.style;
    BoxModel box = resolve_box(cs, inner);
    if (box.size.width) return *clamped(box.size.width, box, Axis::horizontal);
    float avail = area_width - item.margin.left - item.margin.right;
    float w;
    bool auto_margin = cs.margin.left.is_auto() || cs.margin.right.is_auto();
    if (grid_self_align(container, cs, 0) == ItemAlign::stretch && !auto_margin) {
        w = avail;
    } else {
        IntrinsicWidths iw = intrinsic_widths(ctx, item.node, inner.width);
        w = fit_content_width(iw, avail);
    }
    return std::max(clamp_size(w, box.min.width, box.max.width), box.pb.width);
}

}  // namespace zal::core::layout
