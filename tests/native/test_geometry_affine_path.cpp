// Affine transforms and Bézier path construction.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine_core/geometry/affine.h"
#include "engine_core/geometry/path_shapes.h"

namespace zal::core::geometry {
namespace {

// Compares each coordinate to within 1e-12.
void expect_point(Point got, Point want) {
    EXPECT_NEAR(got.x, want.x, 1e-12);
    EXPECT_NEAR(got.y, want.y, 1e-12);
}

// The right-hand factor applies first: (1, 1) scaled is (2, 3), then translated to (12, 23).
TEST(Affine, ComposesRightToLeft) {
    const Affine t = Affine::translate(10, 20) * Affine::scale(2, 3);
    expect_point(t.apply({1, 1}), {12, 23});
    const Affine r = Affine::rotate(std::numbers::pi / 2);
    expect_point(r.apply({1, 0}), {0, 1});  // clockwise on a y-down screen
}

// Inverse times transform maps a point back to itself. A zero scale, or an infinite translation,
// has no inverse.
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

// Rotating the 2×2 square by 45° sends (2, 0) to (√2, √2), (0, 2) to (−√2, √2) and (2, 2) to (0,
// 2√2), which gives the expected bounds.
TEST(Affine, RectangleBoundingBox) {
    const Rect box = (Affine::rotate(std::numbers::pi / 4)).transform_rect_bbox({0, 0, 2, 2});
    EXPECT_NEAR(box.x0, -std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(box.x1, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(box.y0, 0.0, 1e-12);
    EXPECT_NEAR(box.y1, 2 * std::sqrt(2.0), 1e-12);
}

// normalized() orders each axis. Intersecting disjoint rects gives an empty rect whose corners are
// still ordered.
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

// A move, three lines and a close. Element 2 is the far corner (4, 2), and a zero-radius rounded
// rect must equal the plain one.
TEST(PathShapes, RectangleIsOneClosedSubpath) {
    const PathData path = rect_path({0, 0, 4, 2});
    ASSERT_EQ(path.elements.size(), 5u);
    EXPECT_EQ(path.elements[0], (PathElement{MoveTo{{0, 0}}}));
    EXPECT_EQ(path.elements[2], (PathElement{LineTo{{4, 2}}}));
    EXPECT_TRUE(std::holds_alternative<ClosePath>(path.elements[4]));
    EXPECT_EQ(rounded_rect_path({0, 0, 4, 2}, RoundedRectRadii::uniform(0)), path);
}

// The box {100, 50, 0, 0} normalises to 0..100 × 0..50. A radius of 80 is limited to 25, half the
// 50-unit height.
TEST(PathShapes, RoundedRectangleLimitsRadiiAndStaysInItsBox) {
    const PathData path = rounded_rect_path({100, 50, 0, 0}, {80, -10, 0, std::nan("")});
    EXPECT_EQ(control_box(path), (Rect{0, 0, 100, 50}));
    // Starts after the top-left radius, limited to 25; the top-right |−10| stays 10; the
    // bottom corners are square (0, and NaN read as 0).
    EXPECT_EQ(path.elements[0], (PathElement{MoveTo{{25, 0}}}));
    EXPECT_EQ(path.elements[1], (PathElement{LineTo{{90, 0}}}));
    EXPECT_EQ(path.elements[3], (PathElement{LineTo{{100, 50}}}));
    EXPECT_EQ(path.elements[4], (PathElement{LineTo{{0, 50}}}));
    EXPECT_TRUE(std::holds_alternative<ClosePath>(path.elements.back()));
}

// The box covers the control points (5, −4), (12, 3) and (11, 9), not just the curve. An empty
// path gives Rect{}.
TEST(PathShapes, ControlBoxIncludesControlPoints) {
    const PathData path{{MoveTo{{0, 0}}, QuadTo{{5, -4}, {10, 0}}, CubicTo{{12, 3}, {11, 9}, {2, 2}}}};
    EXPECT_EQ(control_box(path), (Rect{0, -4, 12, 9}));
    EXPECT_EQ(control_box(PathData{}), (Rect{}));
}

}  // namespace
}  // namespace zal::core::geometry
