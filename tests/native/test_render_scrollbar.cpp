// Scroll-view thumb geometry and the painted thumb.
#include <gtest/gtest.h>

#include "engine_render/scene/scrollbar.h"
#include "render_test_support.h"

namespace zal::render::testing {
namespace {

using core::geometry::Affine;
using core::geometry::Rect;

// want is empty when no thumb should be produced.
struct ThumbCase {
    const char* name;
    ScrollThumbInput in;
    std::optional<Rect> want;
};

class ScrollThumb : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(ScrollThumb, Geometry) {
    const ThumbCase& tc = GetParam();
    // For example, with content 400 in a 200-high view, the track is 200 − 2·2 = 196 and the thumb
    // is 196 × 200 / 400 = 98 long, from y 2 to 100. With content 100000, the thumb length is
    // raised to 32 (2 to 34), but never beyond the track: a 20-high view gives 2 to 18.
    // Horizontally, with content 800, offset 300 of 600, and thumb 49, travel 147 gives 2 + 73.5 =
    // 75.5.
    const std::optional<Rect> got = scroll_view_thumb(tc.in);
    // Presence must match before any corners are compared.
    ASSERT_EQ(got.has_value(), tc.want.has_value());
    if (got) {
        EXPECT_DOUBLE_EQ(got->x0, tc.want->x0);
        EXPECT_DOUBLE_EQ(got->y0, tc.want->y0);
        EXPECT_DOUBLE_EQ(got->x1, tc.want->x1);
        EXPECT_DOUBLE_EQ(got->y1, tc.want->y1);
    }
}

// A 100 × 200 vertical view: track 196, thumb at x = 100 − 4 − 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollThumb,
    ::testing::Values(
        ThumbCase{"content_fits", {100, 200, false, 150, 0, 4}, std::nullopt},
        ThumbCase{"content_equal", {100, 200, false, 200, 0, 4}, std::nullopt},
        ThumbCase{"twice_at_top", {100, 200, false, 400, 0, 4}, Rect{94, 2, 98, 100}},
        // At the maximum offset (200) the thumb ends 2 above the bottom.
        ThumbCase{"twice_at_end", {100, 200, false, 400, 200, 4}, Rect{94, 100, 98, 198}},
        ThumbCase{"very_long_content", {100, 200, false, 100000, 0, 4}, Rect{94, 2, 98, 34}},
        ThumbCase{"track_too_short", {100, 4, false, 400, 0, 4}, std::nullopt},
        ThumbCase{"track_shorter_than_minimum", {100, 20, false, 1000, 0, 4}, Rect{94, 2, 98, 18}},
        ThumbCase{"horizontal_thick_halfway", {200, 100, true, 800, 300, 8}, Rect{75.5, 90, 124.5, 98}},
        ThumbCase{"horizontal_thick_at_end", {200, 100, true, 800, 600, 8}, Rect{149, 90, 198, 98}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollThumbPaint, FillsTheRoundedThumbUnderTheWorldTransform) {
    RenderTarget target(40, 60);
    // The translation (10, 5) moves the thumb's local origin (20, 10) to (30, 15). A thickness of
    // 4 and a length of 40 give a corner radius of half the thickness.
    target.draw([](Canvas& c) { fill_scrollbar_thumb(c, kRed, Affine::translate(10, 5), 20, 10, 4, 40); });
    // Thumb (30, 15)–(34, 55) with radius 2: the straight middle is solid, the corner
    // pixels are cut and nothing lies outside.
    EXPECT_EQ(target.at(31, 30), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.at(33, 30), (Rgba8{255, 0, 0, 255}));
    // The corner pixel is only partly covered by the rounding.
    EXPECT_LT(target.alpha(30, 15), 255);
    // Each pixel just past a side of the thumb stays empty.
    EXPECT_EQ(target.alpha(29, 30), 0);
    EXPECT_EQ(target.alpha(34, 30), 0);
    EXPECT_EQ(target.alpha(31, 14), 0);
    EXPECT_EQ(target.alpha(31, 55), 0);
}

}  // namespace
}  // namespace zal::render::testing
