// Building and reusing the per-node rounded-rectangle outlines.
#include "engine_render/scene/geometry_cache.h"

#include <algorithm>

namespace zal::render {

using core::geometry::rounded_rect_path;
using core::geometry::Rect;
using core::geometry::RoundedRectRadii;
using Tag = RectPathParams::Tag;

namespace {

// Shrinks the width × height box by `inset` on every side; an inset above half a side makes the
// ends cross before normalized() is applied, e.g. width 4 with inset 3 gives x from 3 to 1.
Rect inset_box(double width, double height, double inset) {
    return Rect{inset, inset, width - inset, height - inset}.normalized();
}

}  // namespace

template <typename Build>
const GeometryCache::Outline& GeometryCache::lookup(Map& map, core::NodeId id,
                                                    const RectPathParams& params, Build&& build) {
    // A node seen for the first time gets a default entry, and its empty outline forces a build
    // even if the parameters compare equal to the default ones.
    Entry& entry = map[id];
    if (entry.outline.elements.empty() || !(entry.params == params)) {
        entry.params = params;
        // The returned reference is into the map's entry. It stays put across inserts for other
        // nodes, but its contents change when this node is rebuilt, and it dangles once retain
        // erases the node.
        entry.outline = build();
    }
    return entry.outline;
}

const GeometryCache::Outline& GeometryCache::rounded_rect_fill(core::NodeId id, double width,
                                                               double height, double radius) {
    // The tag keeps a uniform fill from matching a per-corner fill whose numbers coincide; the
    // unused slots of the seven stay zero.
    return lookup(fills_, id, {Tag::uniform_fill, {width, height, radius}}, [&] {
        return rounded_rect_path({0.0, 0.0, width, height}, RoundedRectRadii::uniform(radius));
    });
}

const GeometryCache::Outline& GeometryCache::rounded_rect_fill_per_corner(
    core::NodeId id, const core::CornerRadii& r, double width, double height) {
    // Uniform and per-corner fills share fills_, so a node switching between them rebuilds its one
    // fill entry each time.
    const RectPathParams params{
        Tag::per_corner_fill, {width, height, r.top_left, r.top_right, r.bottom_right, r.bottom_left}};
    return lookup(fills_, id, params, [&] {
        return rounded_rect_path({0.0, 0.0, width, height},
                                     {r.top_left, r.top_right, r.bottom_right, r.bottom_left});
    });
}

const GeometryCache::Outline& GeometryCache::rounded_rect_border(core::NodeId id, double width,
                                                                 double height, double radius,
                                                                 double inset) {
    // Borders live in their own map, so a node keeps both a fill and a border outline at once.
    return lookup(borders_, id, {Tag::uniform_border, {width, height, radius, inset}}, [&] {
        return rounded_rect_path(inset_box(width, height, inset), RoundedRectRadii::uniform(radius));
    });
}

const GeometryCache::Outline& GeometryCache::rounded_rect_border_per_corner(
    core::NodeId id, const core::CornerRadii& r, double width, double height, double inset) {
    const RectPathParams params{Tag::per_corner_border,
                                {width, height, r.top_left, r.top_right, r.bottom_right, r.bottom_left, inset}};
    return lookup(borders_, id, params, [&] {
        // Shrinking keeps the curve concentric with the outer edge. Radius 10 with inset 2 becomes
        // 8, and a radius below the inset becomes a square corner rather than a negative radius.
        const auto shrink = [inset](double radius) { return std::max(radius - inset, 0.0); };
        return rounded_rect_path(inset_box(width, height, inset),
                                     {shrink(r.top_left), shrink(r.top_right),
                                      shrink(r.bottom_right), shrink(r.bottom_left)});
    });
}

void GeometryCache::retain(const std::function<bool(core::NodeId)>& keep) {
    // Both maps are swept, since a node may have an entry in either or both.
    std::erase_if(fills_, [&](const auto& item) { return !keep(item.first); });
    std::erase_if(borders_, [&](const auto& item) { return !keep(item.first); });
}

}  // namespace zal::render
