// The per-node outline cache: reuse while parameters are equal, rebuild when they change.
#include <gtest/gtest.h>

#include "engine_core/geometry/path_shapes.h"
#include "engine_render/scene/geometry_cache.h"

namespace zal::render {
namespace {

using core::NodeId;
using core::geometry::control_box;
using core::geometry::LineTo;
using core::geometry::MoveTo;
using core::geometry::PathElement;
using core::geometry::Rect;

TEST(GeometryCache, ReusesEqualParametersAndRebuildsChanged) {
    GeometryCache cache;
    const NodeId a{1, 1};
    const NodeId b{2, 1};
    const auto* first = &cache.rounded_rect_fill(a, 100, 50, 10);
    EXPECT_EQ(&cache.rounded_rect_fill(a, 100, 50, 10), first);
    EXPECT_EQ(control_box(*first), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(control_box(cache.rounded_rect_fill(a, 120, 50, 10)), (Rect{0, 0, 120, 50}));
    // One fill per node: another node has its own; a border does not replace the fill.
    cache.rounded_rect_fill(b, 10, 10, 0);
    cache.rounded_rect_border(a, 120, 50, 8, 2);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(control_box(cache.rounded_rect_fill(a, 120, 50, 10)), (Rect{0, 0, 120, 50}));
}

TEST(GeometryCache, BordersAreInsetAndPerCornerRadiiShrink) {
    GeometryCache cache;
    const NodeId a{1, 1};
    const auto& border = cache.rounded_rect_border_per_corner(a, {10, 1, 0, 4}, 60, 40, 2);
    EXPECT_EQ(control_box(border), (Rect{2, 2, 58, 38}));
    // Top-left radius 10 − 2 = 8: the outline starts 8 right of the inset corner; the
    // top-right radius 1 − 2 is 0, so the top edge runs to the corner.
    EXPECT_EQ(border.elements[0], (PathElement{MoveTo{{10, 2}}}));
    EXPECT_EQ(border.elements[1], (PathElement{LineTo{{58, 2}}}));
    // Radii are limited to half the smaller side.
    const auto& pill = cache.rounded_rect_fill_per_corner(a, {100, 100, 100, 100}, 60, 20);
    EXPECT_EQ(pill.elements[0], (PathElement{MoveTo{{10, 0}}}));
}

TEST(GeometryCache, RetainDropsEntriesOfRemovedNodes) {
    GeometryCache cache;
    const NodeId kept{1, 1};
    const NodeId gone{2, 1};
    cache.rounded_rect_fill(kept, 10, 10, 1);
    cache.rounded_rect_fill(gone, 10, 10, 1);
    cache.rounded_rect_border(gone, 10, 10, 1, 1);
    cache.retain([&](NodeId id) { return id == kept; });
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace zal::render
