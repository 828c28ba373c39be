// Fills, strokes, rounded corners, transforms, opacity and clip layers on the Cairo backend,
// checked against the geometry that was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render_test_support.h"

namespace zal::render::testing {
namespace {

using core::geometry::Affine;
using core::geometry::PathData;
using core::geometry::rect_path;
using core::geometry::rounded_rect_path;
using core::geometry::Rect;
using core::geometry::RoundedRectRadii;

TEST(RenderPaths, FilledRectangleCoversExactlyItsPixels) {
    RenderTarget target(40, 30);
    target.draw([](Canvas& c) { c.fill(rect_path({10, 5, 30, 25}), kRed); });
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 25;
            EXPECT_EQ(target.at(x, y), (inside ? Rgba8{255, 0, 0, 255} : Rgba8{})) << x << "," << y;
        }
    }
}

TEST(RenderPaths, TranslucentFillKeepsStraightColour) {
    RenderTarget target(10, 10);
    target.draw([](Canvas& c) { c.fill(rect_path({0, 0, 10, 10}), {0.2f, 0.4f, 0.6f, 0.5f}); });
    EXPECT_TRUE(near_color(target.at(5, 5), {51, 102, 153, 128}, 2));
}

TEST(RenderPaths, InvisibleColourPaintsNothing) {
    RenderTarget target(10, 10);
    target.draw([](Canvas& c) { c.fill(rect_path({0, 0, 10, 10}), {1, 1, 1, 0}); });
    EXPECT_EQ(target.alpha(5, 5), 0);
}

TEST(RenderPaths, StrokeOfInsetBorderLiesWhollyInsideTheBox) {
    // A box (20, 20)–(80, 80) with a 4-wide border stroked on the box inset by 2: the ink
    // must cover the band [20, 24) on each side and nothing else.
    RenderTarget target(100, 100);
    target.draw([](Canvas& c) {
        c.stroke(rounded_rect_path({22, 22, 78, 78}, RoundedRectRadii::uniform(0)), kBlue,
                 {.width = 4.0});
    });
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool in_box = x >= 20 && x < 80 && y >= 20 && y < 80;
            const bool in_hole = x >= 24 && x < 76 && y >= 24 && y < 76;
            const bool in_band = in_box && !in_hole;
            // Round joins leave the pixels of the outer corners partly covered.
            const bool outer_corner = (x < 22 || x >= 78) && (y < 22 || y >= 78);
            if (!in_band) {
                EXPECT_EQ(target.alpha(x, y), 0) << x << "," << y;
            } else if (!outer_corner) {
                EXPECT_EQ(target.at(x, y), (Rgba8{0, 0, 255, 255})) << x << "," << y;
            }
        }
    }
}

struct CornerCase {
    int x;
    int y;
    bool filled;
};

class RenderPerCornerRadii : public ::testing::TestWithParam<CornerCase> {};

TEST_P(RenderPerCornerRadii, CornerPixelsFollowTheirOwnRadius) {
    // Radii: top-left 30, top-right 0, bottom-right 10, bottom-left 0, on (0, 0)–(100, 100).
    RenderTarget target(100, 100);
    target.draw([](Canvas& c) {
        c.fill(rounded_rect_path({0, 0, 100, 100}, {30, 0, 10, 0}), kBlack);
    });
    const CornerCase& tc = GetParam();
    EXPECT_EQ(target.alpha(tc.x, tc.y), tc.filled ? 255 : 0) << tc.x << "," << tc.y;
}

// Pixel centres: (4.5, 4.5) is 36 from the top-left arc's centre (30, 30), beyond its
// radius 30; (10.5, 10.5) is 27.6 from it, inside; the pixel (98, 98) is at least 11.3
// from the bottom-right arc's centre (90, 90), beyond its radius 10.
INSTANTIATE_TEST_SUITE_P(Corners, RenderPerCornerRadii,
                         ::testing::Values(CornerCase{0, 0, false}, CornerCase{4, 4, false},
                                           CornerCase{10, 10, true}, CornerCase{99, 0, true},
                                           CornerCase{99, 99, false}, CornerCase{98, 98, false},
                                           CornerCase{92, 92, true}, CornerCase{0, 99, true},
                                           CornerCase{50, 50, true}));

TEST(RenderPaths, RadiusIsLimitedToHalfTheSmallerSide) {
    // A radius of 1000 on a 100 × 40 box makes a pill of radius 20.
    RenderTarget target(100, 40);
    target.draw([](Canvas& c) {
        c.fill(rounded_rect_path({0, 0, 100, 40}, RoundedRectRadii::uniform(1000)), kBlack);
    });
    EXPECT_EQ(target.alpha(0, 0), 0);
    EXPECT_EQ(target.alpha(1, 20), 255);   // 18.5 from the arc centre (20, 20)
    EXPECT_EQ(target.alpha(50, 0), 255);   // the straight top edge
    EXPECT_EQ(target.alpha(99, 39), 0);
}

TEST(RenderPaths, RotationAboutTheCentreTurnsTheShape) {
    // A 40 × 10 bar centred on (50, 50), turned about that centre.
    const auto about_centre = [](double degrees) {
        return Affine::translate(50, 50) * Affine::rotate(degrees * std::numbers::pi / 180.0) *
               Affine::translate(-50, -50);
    };
    RenderTarget quarter(100, 100);
    quarter.draw([&](Canvas& c) {
        c.set_transform(about_centre(90));
        c.fill(rect_path({30, 45, 70, 55}), kBlack);
    });
    EXPECT_EQ(quarter.alpha(50, 32), 255);
    EXPECT_EQ(quarter.alpha(50, 67), 255);
    EXPECT_EQ(quarter.alpha(32, 50), 0);
    EXPECT_EQ(quarter.alpha(67, 50), 0);

    RenderTarget eighth(100, 100);
    eighth.draw([&](Canvas& c) {
        c.set_transform(about_centre(45));
        c.fill(rect_path({30, 45, 70, 55}), kBlack);
    });
    // Positive angles turn clockwise on screen: the bar now runs from top-left to
    // bottom-right, through (50 ± 12, 50 ± 12) (17 from the centre, within its 20).
    EXPECT_EQ(eighth.alpha(62, 62), 255);
    EXPECT_EQ(eighth.alpha(37, 37), 255);
    EXPECT_EQ(eighth.alpha(62, 37), 0);
    EXPECT_EQ(eighth.alpha(37, 62), 0);
}

TEST(RenderPaths, QuadraticSegmentsFollowTheirCurve) {
    // The quadratic from (0, 0) via (50, 100) to (100, 0) peaks at y = 50 at x = 50.
    const PathData path{{core::geometry::MoveTo{{0, 0}}, core::geometry::QuadTo{{50, 100}, {100, 0}},
                         core::geometry::ClosePath{}}};
    RenderTarget target(100, 100);
    target.draw([&](Canvas& c) { c.fill(path, kBlack); });
    EXPECT_EQ(target.alpha(50, 48), 255);
    EXPECT_EQ(target.alpha(50, 51), 0);
}

TEST(RenderLayers, NestedOpacityLayersMultiply) {
    RenderTarget target(10, 10);
    target.draw([](Canvas& c) {
        c.push_opacity_layer(0.5f);
        c.push_opacity_layer(0.5f);
        c.fill(rect_path({0, 0, 10, 10}), kWhite);
        c.pop_layer();
        c.pop_layer();
    });
    EXPECT_TRUE(near_color(target.at(5, 5), {255, 255, 255, 64}, 1));
}

TEST(RenderLayers, OpacityLayerIsIsolated) {
    // Two overlapping opaque fills inside one half-opacity layer: the overlap is composed
    // first and faded once, so it is as translucent as the rest (0.5, not 0.75).
    RenderTarget target(30, 10);
    target.draw([](Canvas& c) {
        c.push_opacity_layer(0.5f);
        c.fill(rect_path({0, 0, 20, 10}), kRed);
        c.fill(rect_path({10, 0, 30, 10}), kBlue);
        c.pop_layer();
    });
    EXPECT_TRUE(near_color(target.at(5, 5), {255, 0, 0, 128}, 1));
    EXPECT_TRUE(near_color(target.at(15, 5), {0, 0, 255, 128}, 1));
    EXPECT_TRUE(near_color(target.at(25, 5), {0, 0, 255, 128}, 1));
}

TEST(RenderLayers, ClipLayerRestrictsDrawingUntilPopped) {
    // Clip to a circle of radius 20 about (50, 50) under a translation, then fill everything.
    PathData circle = rounded_rect_path({-20, -20, 20, 20}, RoundedRectRadii::uniform(20));
    RenderTarget target(100, 100);
    target.draw([&](Canvas& c) {
        c.set_transform(Affine::translate(50, 50));
        c.push_clip_layer(circle);
        c.set_transform(Affine::identity());
        c.fill(rect_path({0, 0, 100, 100}), kRed);
        c.pop_layer();
        c.fill(rect_path({0, 90, 100, 100}), kBlue);
    });
    EXPECT_EQ(target.at(50, 50), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.at(50, 31), (Rgba8{255, 0, 0, 255}));  // 18.5 from the centre
    EXPECT_EQ(target.alpha(50, 28), 0);                      // 21.5 from the centre
    EXPECT_EQ(target.alpha(34, 34), 0);                      // 21.9: outside the arc, inside its box
    EXPECT_EQ(target.alpha(5, 5), 0);
    EXPECT_EQ(target.at(5, 95), (Rgba8{0, 0, 255, 255}));    // after the pop: unclipped
}

TEST(RenderLayers, OpacityLayerKeepsTransformsClipsAndEveryKindOfContent) {
    // Inside a clip to the left half, a half-opacity layer holds a bar turned a quarter
    // about (50, 50), a sharp shadow and a clip of its own; nothing may leave the clips.
    RenderTarget target(100, 100);
    target.draw([](Canvas& c) {
        c.push_clip_layer(rect_path({0, 0, 50, 100}));
        c.push_opacity_layer(0.5f);
        c.set_transform(Affine::translate(50, 50) * Affine::rotate(std::numbers::pi / 2) *
                        Affine::translate(-50, -50));
        c.fill(rect_path({10, 45, 90, 55}), kRed);  // becomes (45, 10)–(55, 90)
        c.set_transform(Affine::identity());
        c.fill_blurred_rounded_rect({0, 0, 20, 20}, 0.0, kBlue, 0.0);
        c.push_clip_layer(rect_path({0, 90, 100, 95}));
        c.fill(rect_path({0, 80, 100, 100}), kBlue);
        c.pop_layer();
        c.pop_layer();
        c.pop_layer();
    });
    EXPECT_TRUE(near_color(target.at(47, 30), {255, 0, 0, 128}, 1));
    EXPECT_EQ(target.alpha(52, 30), 0);  // the bar's right half is outside the outer clip
    EXPECT_EQ(target.alpha(40, 30), 0);
    EXPECT_TRUE(near_color(target.at(10, 10), {0, 0, 255, 128}, 1));
    EXPECT_TRUE(near_color(target.at(10, 92), {0, 0, 255, 128}, 1));
    EXPECT_EQ(target.alpha(10, 85), 0);
    EXPECT_EQ(target.alpha(10, 97), 0);
    EXPECT_EQ(target.alpha(70, 92), 0);
}

TEST(RenderLayers, ClipUnderASingularTransformHidesEverything) {
    RenderTarget target(10, 10);
    target.draw([](Canvas& c) {
        c.set_transform(Affine::scale(0.0));
        c.push_clip_layer(rect_path({0, 0, 10, 10}));
        c.set_transform(Affine::identity());
        c.fill(rect_path({0, 0, 10, 10}), kRed);
        c.pop_layer();
    });
    EXPECT_EQ(target.alpha(5, 5), 0);
}

TEST(RenderLayers, FinishClosesLayersLeftOpen) {
    RenderTarget target(10, 10);
    target.draw([](Canvas& c) {
        c.push_opacity_layer(0.5f);
        c.fill(rect_path({0, 0, 10, 10}), kWhite);
    });
    EXPECT_TRUE(near_color(target.at(5, 5), {255, 255, 255, 128}, 1));
}

TEST(RenderLayers, DrawingAfterFinishDoesNothing) {
    RenderTarget target(10, 10);
    target.draw([](Canvas& c) {
        static_cast<CairoFrame&>(c).finish();
        c.push_opacity_layer(0.5f);
        c.push_clip_layer(rect_path({0, 0, 10, 10}));
        c.fill(rect_path({0, 0, 10, 10}), kRed);
        c.fill_blurred_rounded_rect({0, 0, 10, 10}, 2.0, kRed, 3.0);
    });
    EXPECT_EQ(target.alpha(5, 5), 0);
}

TEST(RenderLayersDeathTest, PoppingWithNoLayerOpenIsAnInternalFault) {
    EXPECT_DEATH(
        {
            RenderTarget target(4, 4);
            target.draw([](Canvas& c) { c.pop_layer(); });
        },
        "every layer popped was pushed");
}

}  // namespace
}  // namespace zal::render::testing
