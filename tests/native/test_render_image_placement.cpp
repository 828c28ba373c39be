// Image fitting: the texels chosen and where they land in the box.
#include <gtest/gtest.h>

#include "engine_render/scene/image_placement.h"

namespace zal::render {
namespace {

using core::geometry::Point;
using core::geometry::Rect;

// The box area the placed source covers.
Rect placed_area(const ImagePlacement& p) {
    return p.paint_transform.transform_rect_bbox(
        {0, 0, double(p.source.x1 - p.source.x0), double(p.source.y1 - p.source.y0)});
}

struct FitCase {
    const char* name;
    std::uint32_t pw, ph;
    double w, h;
    core::ImageFit fit;
    ImageSource source;
    Rect area;
};

class ImageFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(ImageFitting, SourceAndArea) {
    const FitCase& tc = GetParam();
    const auto placement = place_image(tc.pw, tc.ph, tc.w, tc.h, tc.fit);
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->source, tc.source);
    const Rect area = placed_area(*placement);
    EXPECT_NEAR(area.x0, tc.area.x0, 1e-9);
    EXPECT_NEAR(area.y0, tc.area.y0, 1e-9);
    EXPECT_NEAR(area.x1, tc.area.x1, 1e-9);
    EXPECT_NEAR(area.y1, tc.area.y1, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, ImageFitting,
    ::testing::Values(
        // 100 × 50 into 100 × 100.
        FitCase{"cover_wide", 100, 50, 100, 100, core::ImageFit::cover, {25, 0, 75, 50}, {0, 0, 100, 100}},
        FitCase{"contain_wide", 100, 50, 100, 100, core::ImageFit::contain, {0, 0, 100, 50}, {0, 25, 100, 75}},
        FitCase{"fill_wide", 100, 50, 100, 100, core::ImageFit::fill, {0, 0, 100, 50}, {0, 0, 100, 100}},
        // Tall image into a box of aspect 2: rows from 12.5 → 13 to 17.5 → 18 (halves away from 0).
        FitCase{"cover_tall", 10, 30, 40, 20, core::ImageFit::cover, {0, 13, 10, 18}, {0, 0, 40, 20}},
        // 3 × 1 into a box of aspect 0.5: margin (3 − 0.5)/2 = 1.25 → 1, end 0.5 + 1.25 = 1.75 → 2.
        FitCase{"cover_rounding", 3, 1, 10, 20, core::ImageFit::cover, {1, 0, 2, 1}, {0, 0, 10, 20}},
        // An extreme aspect keeps at least one texel.
        FitCase{"cover_one_texel", 1000, 1, 1, 100, core::ImageFit::cover, {500, 0, 501, 1}, {0, 0, 1, 100}},
        FitCase{"contain_tall", 10, 40, 100, 100, core::ImageFit::contain, {0, 0, 10, 40}, {37.5, 0, 62.5, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFitting, NothingToDrawOutsideTheLimits) {
    EXPECT_FALSE(place_image(0, 10, 10, 10, core::ImageFit::fill));
    EXPECT_FALSE(place_image(8193, 10, 10, 10, core::ImageFit::fill));
    EXPECT_FALSE(place_image(10, 8193, 10, 10, core::ImageFit::cover));
    EXPECT_FALSE(place_image(10, 10, 0, 10, core::ImageFit::contain));
    EXPECT_FALSE(place_image(10, 10, 10, 0, core::ImageFit::contain));
    EXPECT_TRUE(place_image(8192, 8192, 10, 10, core::ImageFit::contain));
}

}  // namespace
}  // namespace zal::render
