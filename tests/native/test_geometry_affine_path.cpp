// Affine transforms and Bézier path construction.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine_core/geometry/affine.h"
#include "engine_core/geometry/path.h"

namespace zal::core::geometry {
namespace {

void expect_point(Point got, Point want) {
    EXPECT_NEAR(got.x, want.x, 1e-12);
    EXPECT_NEAR(got.y, want.y, 1e-12);
}

TEST(Affine, ComposesRightToLeft) {
    const Affine t = Affine::translate(10, 20) * Affine::scale(2, 3);
    expect_point(t.apply({1, 1}), {12, 23});
    const Affine r = Affine::rotate(std::numbers::pi / 2);
    expect_point(r.apply({1, 0}), {0, 1});  // clockwise on a y-down screen
}

TEST(Affine, InverseUndoesAndSingularHasNone) {
    const Affine t = Affine::translate(5, -3) * Affine::rotate(0.7) * Affine::scale(2, 0.5) *
                     Affine::skew_x(0.3);
    const auto inv = t.checked_inverse();
    ASSERT_TRUE(inv.has_value());
    expect_point((*inv * t).apply({3, 4}), {3, 4});
    expect_point(inv->apply(t.apply({-2, 7})), {-2, 7});
    EXPECT_FALSE(Affine::scale(0, 1).checked_inverse().has_value());
    EXPECT_FALSE(Affine::translate(INFINITY, 0).checked_inverse().has_value());
}

TEST(Affine, RectangleBoundingBox) {
    const Rect box = (Affine::rotate(std::numbers::pi / 4)).transform_rect_bbox({0, 0, 2, 2});
    EXPECT_NEAR(box.x0, -std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(box.x1, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(box.y0, 0.0, 1e-12);
    EXPECT_NEAR(box.y1, 2 * std::sqrt(2.0), 1e-12);
}

TEST(Rect, NormalizeUniteIntersect) {
    const Rect a = Rect{10, 8, 0, 2}.normalized();
    EXPECT_EQ(a, (Rect{0, 2, 10, 8}));
    EXPECT_EQ(a.united({5, -1, 12, 3}), (Rect{0, -1, 12, 8}));
    EXPECT_EQ(a.intersected({5, -1, 12, 3}), (Rect{5, 2, 10, 3}));
    const Rect apart = a.intersected({20, 20, 30, 30});
    EXPECT_TRUE(apart.is_empty());
    EXPECT_GE(apart.x1, apart.x0);
    EXPECT_GE(apart.y1, apart.y0);
}

TEST(BezPath, SegmentWithoutMoveStartsASubpath) {
    BezPath path;
    path.line_to({1, 2});
    path.quad_to({3, 4}, {5, 6});
    path.close_path();
    path.close_path();  // nothing open: no second close
    ASSERT_EQ(path.elements().size(), 4u);
    EXPECT_EQ(path.elements()[0].verb, PathVerb::move_to);
    EXPECT_EQ(path.elements()[2].verb, PathVerb::quad_to);
    EXPECT_EQ(path.elements()[3].verb, PathVerb::close);
}

TEST(BezPath, RoundedRectangleLimitsRadiiAndStaysInItsBox) {
    const BezPath path = BezPath::rounded_rect({100, 50, 0, 0}, {80, -10, 0, 5});
    const Rect box = path.control_box();
    EXPECT_EQ(box, (Rect{0, 0, 100, 50}));
    // Starts after the top-left radius, limited to 25; the top-right |−10| stays 10.
    expect_point(path.elements()[0].points[0], {25, 0});
    expect_point(path.elements()[1].points[0], {90, 0});
    EXPECT_EQ(path.elements().back().verb, PathVerb::close);
}

TEST(BezPath, PlainRectangleForZeroRadiiAndTransform) {
    const BezPath path = BezPath::rounded_rect({0, 0, 4, 2}, RoundedRectRadii::uniform(0));
    EXPECT_EQ(path, BezPath::rect({0, 0, 4, 2}));
    const BezPath moved = path.transformed(Affine::translate(1, 1));
    EXPECT_EQ(moved.control_box(), (Rect{1, 1, 5, 3}));
}

}  // namespace
}  // namespace zal::core::geometry
