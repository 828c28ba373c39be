// Blurred rounded rectangles: the intensity against the Gaussian integral, and the drawn
// shadows' extent, falloff, transforms and mask caching.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine_render/shadow/blurred_rounded_rect.h"
#include "engine_render/shadow/shadow_tiling.h"
#include "render_test_support.h"

namespace zal::render::testing {
namespace {

using core::geometry::Affine;
using core::geometry::Rect;

// Gaussian mass below t standard deviations.
double phi(double t) { return 0.5 * std::erfc(-t / std::sqrt(2.0)); }

// A blurred sharp rectangle is separable: the product of two interval masses.
double blurred_rect(double x, double y, const Rect& r, double sigma) {
    return (phi((x - r.x0) / sigma) - phi((x - r.x1) / sigma)) *
           (phi((y - r.y0) / sigma) - phi((y - r.y1) / sigma));
}

// Reference convolution of the rounded rectangle (0, 0)–(w, h) with the Gaussian, sliced
// the other way round: in thin vertical columns, each the exact vertical extent of the
// shape integrated analytically, summed with the horizontal Gaussian by the midpoint rule.
double reference(double x, double y, double w, double h, double radius, double sigma) {
    constexpr double step = 0.01;
    const double from = std::max(0.0, x - 7 * sigma);
    const double to = std::min(w, x + 7 * sigma);
    const double norm = step / (std::sqrt(2.0 * std::numbers::pi) * sigma);
    double sum = 0.0;
    for (double u = from + step / 2; u < to; u += step) {
        const double dx = u < radius ? radius - u : (u > w - radius ? u - (w - radius) : 0.0);
        const double inset = radius - std::sqrt(std::max(radius * radius - dx * dx, 0.0));
        const double column = phi((y - inset) / sigma) - phi((y - (h - inset)) / sigma);
        sum += column * std::exp(-(x - u) * (x - u) / (2 * sigma * sigma));
    }
    return sum * norm;
}

TEST(ShadowIntensity, SharpCornersMatchTheSeparableIntegral) {
    const std::vector<double> xs{-30, -10, 0, 5, 40, 100, 130};
    const std::vector<double> ys{-25, 0, 3, 50, 75};
    const std::vector<float> got = blurred_rounded_rect_intensity({100, 50, 0, 10}, xs, ys);
    for (std::size_t j = 0; j < ys.size(); ++j) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(got[j * xs.size() + i], blurred_rect(xs[i], ys[j], {0, 0, 100, 50}, 10), 1e-5)
                << xs[i] << "," << ys[j];
        }
    }
}

struct RoundedCase {
    double width, height, radius, sigma;
};

class ShadowRoundedIntensity : public ::testing::TestWithParam<RoundedCase> {};

TEST_P(ShadowRoundedIntensity, MatchesTheColumnwiseConvolutionNearTheCorners) {
    const RoundedCase tc = GetParam();
    const std::vector<double> xs{-tc.sigma, 0.0, tc.radius * 0.3, tc.radius, tc.width / 2};
    const std::vector<double> ys{-tc.sigma, 0.0, tc.radius * 0.3, tc.height / 2, tc.height};
    const std::vector<float> got =
        blurred_rounded_rect_intensity({tc.width, tc.height, tc.radius, tc.sigma}, xs, ys);
    for (std::size_t j = 0; j < ys.size(); ++j) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(got[j * xs.size() + i],
                        reference(xs[i], ys[j], tc.width, tc.height, tc.radius, tc.sigma), 1e-3)
                << xs[i] << "," << ys[j];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShadowRoundedIntensity,
                         ::testing::Values(RoundedCase{40, 30, 10, 4}, RoundedCase{40, 30, 15, 1},
                                           RoundedCase{30, 30, 15, 6}, RoundedCase{40, 20, 8, 0.4}));

TEST(ShadowTiling, LongSpansSampleTheirFlatMiddleOnce) {
    // Span [0.25, 200.25], radius 10, σ 10: reach 31, so pixels whose centre is 41 inside
    // both ends share one value.
    const AxisPlan plan = plan_shadow_axis(0.25, 200.0, 10.0, 10.0, 0, true);
    ASSERT_EQ(plan.segments.size(), 3u);
    EXPECT_EQ(plan.segments[0].pixel_start, -31);
    EXPECT_EQ(plan.segments[1].sample_count, 1);
    const AxisSegment& last = plan.segments[2];
    EXPECT_EQ(last.pixel_start + last.pixel_count, 232);
    int covered = 0;
    for (const AxisSegment& s : plan.segments) {
        EXPECT_EQ(s.pixel_start, plan.segments[0].pixel_start + covered);
        covered += s.pixel_count;
    }
    EXPECT_EQ(covered, 232 + 31);
    EXPECT_GE(plan.samples[plan.segments[1].sample_start], 41.0);

    const AxisPlan whole = plan_shadow_axis(0.25, 200.0, 10.0, 10.0, 0, false);
    ASSERT_EQ(whole.segments.size(), 1u);
    EXPECT_EQ(whole.samples.size(), 263u);
}

constexpr double kSigma = 10.0;  // blur 20
const Rect kShadowRect{100, 100, 300, 200};

// Alpha the drawn shadow must have at a pixel, from the Gaussian integral.
int expected_alpha(int x, int y, const Rect& rect, double sigma) {
    return static_cast<int>(std::lround(255.0 * blurred_rect(x + 0.5, y + 0.5, rect, sigma)));
}

TEST(ShadowDrawing, FalloffAcrossTheEdgeFollowsTheGaussianIntegral) {
    RenderTarget target(400, 300);
    target.draw([](Canvas& c) { c.fill_blurred_rounded_rect(kShadowRect, 0.0, kBlack, kSigma); });
    // Along the middle row: ~50% at the edge, ~2.3% two σ outside, ~97.7% two σ inside.
    EXPECT_NEAR(target.alpha(99, 150) + target.alpha(100, 150), 255, 2);
    EXPECT_NEAR(target.alpha(80, 150), 255 * 0.0228, 1.5);
    EXPECT_NEAR(target.alpha(119, 150), 255 * 0.9772, 1.5);
    for (int y = 0; y < 300; y += 7) {
        for (int x = 0; x < 400; x += 3) {
            EXPECT_NEAR(target.alpha(x, y), expected_alpha(x, y, kShadowRect, kSigma), 1)
                << x << "," << y;
        }
    }
}

TEST(ShadowDrawing, FractionalPositionsFollowTheIntegral) {
    // Placement snaps to 1/8 pixel (a shift of at most 1/16): with a steep σ of 3 the
    // error stays within two 8-bit steps.
    const Rect rect{100.3, 100.65, 300.3, 200.65};
    RenderTarget target(400, 300);
    target.draw([&](Canvas& c) { c.fill_blurred_rounded_rect(rect, 0.0, kBlack, 3.0); });
    for (int y = 90; y < 115; ++y) {
        for (int x = 90; x < 115; ++x) {
            EXPECT_NEAR(target.alpha(x, y), expected_alpha(x, y, rect, 3.0), 2) << x << "," << y;
        }
    }
}

TEST(ShadowDrawing, ExtentStopsWhereTheBlurFadesOut) {
    RenderTarget target(400, 300);
    target.draw([](Canvas& c) { c.fill_blurred_rounded_rect(kShadowRect, 12.0, kRed, kSigma); });
    const double reach = 3 * kSigma + 2;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const bool far = x + 1 < kShadowRect.x0 - reach || x > kShadowRect.x1 + reach ||
                             y + 1 < kShadowRect.y0 - reach || y > kShadowRect.y1 + reach;
            if (far) {
                ASSERT_EQ(target.alpha(x, y), 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(target.at(200, 150), (Rgba8{255, 0, 0, 255}));
}

TEST(ShadowDrawing, RoundedCornerFalloffMatchesTheConvolution) {
    // Radius 20 on (100, 100)–(300, 200): compare pixels around the top-left corner.
    RenderTarget target(400, 300);
    target.draw([](Canvas& c) { c.fill_blurred_rounded_rect(kShadowRect, 20.0, kBlack, 6.0); });
    for (int y = 85; y < 130; y += 5) {
        for (int x = 85; x < 130; x += 5) {
            const double want = 255.0 * reference(x + 0.5 - 100, y + 0.5 - 100, 200, 100, 20, 6.0);
            EXPECT_NEAR(target.alpha(x, y), want, 1.5) << x << "," << y;
        }
    }
}

TEST(ShadowDrawing, ScaledTransformScalesTheBlur) {
    // Local (50, 50)–(150, 100) with σ 5 under scale 2 is the reference shadow in pixels.
    RenderTarget target(400, 300);
    target.draw([](Canvas& c) {
        c.set_transform(Affine::scale(2.0));
        c.fill_blurred_rounded_rect({50, 50, 150, 100}, 0.0, kBlack, kSigma / 2);
    });
    for (int x = 60; x < 140; x += 4) {
        EXPECT_NEAR(target.alpha(x, 150), expected_alpha(x, 150, kShadowRect, kSigma), 1) << x;
        EXPECT_NEAR(target.alpha(200, x), expected_alpha(200, x, kShadowRect, kSigma), 1) << x;
    }
}

TEST(ShadowDrawing, RotatedShadowTurnsWithItsShape) {
    // The reference shadow turned a quarter about its centre (200, 150) spans
    // (150, 50)–(250, 250).
    const Rect turned{150, 50, 250, 250};
    RenderTarget target(400, 300);
    target.draw([](Canvas& c) {
        c.set_transform(Affine::translate(200, 150) * Affine::rotate(std::numbers::pi / 2) *
                        Affine::translate(-200, -150));
        c.fill_blurred_rounded_rect(kShadowRect, 0.0, kBlack, kSigma);
    });
    for (int i = 110; i < 290; i += 6) {
        EXPECT_NEAR(target.alpha(i, 150), expected_alpha(i, 150, turned, kSigma), 2) << i;
        EXPECT_NEAR(target.alpha(200, i - 50), expected_alpha(200, i - 50, turned, kSigma), 2) << i;
    }
}

TEST(ShadowDrawing, ZeroBlurFillsTheSharpRoundedRectangle) {
    RenderTarget target(400, 300);
    target.draw([](Canvas& c) { c.fill_blurred_rounded_rect(kShadowRect, 20.0, kRed, 0.0); });
    EXPECT_EQ(target.alpha(99, 150), 0);
    EXPECT_EQ(target.at(100, 150), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.alpha(101, 101), 0);  // cut away by the corner
    EXPECT_EQ(target.renderer().shadows().mask_count(), 0u);
}

TEST(ShadowCache, MovingByWholePixelsReusesTheMask) {
    RenderTarget target(400, 300);
    target.draw([](Canvas& c) {
        c.fill_blurred_rounded_rect({10, 10, 110, 60}, 8.0, kBlack, 4.0);
        c.fill_blurred_rounded_rect({200, 150, 300, 200}, 8.0, kBlack, 4.0);
        c.set_transform(Affine::translate(37, 12));
        c.fill_blurred_rounded_rect({10, 10, 110, 60}, 8.0, kBlack, 4.0);
    });
    EXPECT_EQ(target.renderer().shadows().mask_count(), 1u);
    // A different size is a different mask.
    target.draw([](Canvas& c) { c.fill_blurred_rounded_rect({10, 10, 111, 60}, 8.0, kBlack, 4.0); });
    EXPECT_EQ(target.renderer().shadows().mask_count(), 2u);
}

TEST(ShadowCache, LargeShadowsStoreOnlyTheirEdges) {
    RenderTarget target(1, 1);
    target.draw([](Canvas& c) {
        c.fill_blurred_rounded_rect({0, 0, 20000, 15000}, 16.0, kBlack, 10.0);
    });
    ASSERT_EQ(target.renderer().shadows().mask_count(), 1u);
    // Edge strips are (16 + 2·31 + 2) samples deep: a few hundred kilobytes at most.
    EXPECT_LT(target.renderer().shadows().bytes(), 400u * 1024u);
}

TEST(ShadowDrawing, AbsurdShapesFallBackToTheSharpFill) {
    RenderTarget target(40, 40);
    target.draw([](Canvas& c) {
        c.fill_blurred_rounded_rect({10, 10, 30, 30}, std::nan(""), kRed, 1e9);
        c.fill_blurred_rounded_rect({-1e12, 35, 1e12, 40}, 0.0, kBlue, 2.0);
    });
    EXPECT_EQ(target.renderer().shadows().mask_count(), 0u);
    EXPECT_EQ(target.at(20, 20), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.alpha(20, 9), 0);
    EXPECT_EQ(target.at(20, 37), (Rgba8{0, 0, 255, 255}));
}

}  // namespace
}  // namespace zal::render::testing
