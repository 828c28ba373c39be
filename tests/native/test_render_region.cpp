// Rendering into given rectangles, drawing over existing pixels, and the frame buffer.
#include <gtest/gtest.h>

#include <vector>

#include "render_test_support.h"

namespace zal::render::testing {
namespace {

using core::geometry::PathData;
using core::geometry::rect_path;
using core::geometry::Rect;

void fill_everything(Canvas& c, const Color& color) { c.fill(rect_path({0, 0, 60, 40}), color); }

TEST(RenderRegion, DamageRectanglesAreSnappedOutwardAndClamped) {
    // Rects are given as x0, y0, x1, y1. The first snaps outward to whole pixels: 10.5 goes to 10,
    // 3.2 to 3, 19.1 to 20 and 8.9 to 9. The second has its corners swapped and comes back
    // ordered. The third is clamped to 0 at the negative side and to 65535 on the right.
    const std::vector<Rect> damage{{10.5, 3.2, 19.1, 8.9}, {30, 40, 20, 30}, {-5, -1, 70000, 2}};
    const RenderRegion region = RenderRegion::rects(damage);
    ASSERT_EQ(region.pixel_rects().size(), 3u);
    EXPECT_EQ(region.pixel_rects()[0], (PixelRect{10, 3, 20, 9}));
    EXPECT_EQ(region.pixel_rects()[1], (PixelRect{20, 30, 30, 40}));
    EXPECT_EQ(region.pixel_rects()[2], (PixelRect{0, 0, 65535, 2}));
}

TEST(RenderRegion, PartialFrameRepaintsOnlyTheUnionOfItsRectangles) {
    RenderTarget target(60, 40);
    target.draw([](Canvas& c) { fill_everything(c, kBlue); });
    // Two overlapping rectangles and a fractional one; the frame clears them and paints
    // red through a half-opacity layer everywhere, which must land on cleared pixels only.
    const std::vector<Rect> damage{{5, 5, 15, 15}, {10, 10, 20, 20}, {40.5, 30.5, 44.2, 33}};
    // The red fill runs through a half-opacity layer, so damaged pixels read (255, 0, 0, 128) only
    // if they were cleared to transparent first. Had they been blended over the blue, they would
    // not read that value.
    target.draw(
        [](Canvas& c) {
            c.push_opacity_layer(0.5f);
            fill_everything(c, kRed);
            c.pop_layer();
        },
        RenderRegion::rects(damage));
    // Mirrors the snapped rectangles: (40.5, 30.5)–(44.2, 33) covers columns 40 to 44 and rows 30
    // to 32. The overlap of the two squares must still read alpha 128, so the union is painted
    // once and not once per rectangle.
    const auto damaged = [](int x, int y) {
        return (x >= 5 && x < 15 && y >= 5 && y < 15) || (x >= 10 && x < 20 && y >= 10 && y < 20) ||
               (x >= 40 && x < 45 && y >= 30 && y < 33);
    };
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const Rgba8 want = damaged(x, y) ? Rgba8{255, 0, 0, 128} : Rgba8{0, 0, 255, 255};
            // A tolerance of 1 allows for rounding of the half alpha.
            EXPECT_TRUE(near_color(target.at(x, y), want, 1)) << x << "," << y;
        }
    }
}

TEST(RenderRegion, EmptyDamageListTouchesNothing) {
    RenderTarget target(60, 40);
    target.draw([](Canvas& c) { fill_everything(c, kBlue); });
    // With no rectangles, nothing is cleared and nothing the callback fills reaches the buffer.
    target.draw([](Canvas& c) { fill_everything(c, kRed); }, RenderRegion::rects({}));
    EXPECT_EQ(target.at(30, 20), (Rgba8{0, 0, 255, 255}));
}

TEST(RenderRegion, WholeFrameClearsAndOverExistingKeeps) {
    RenderTarget target(60, 40);
    target.draw([](Canvas& c) { fill_everything(c, kBlue); });
    // over_existing draws without clearing, so the half-opaque red blends over the opaque blue.
    target.draw([](Canvas& c) { c.fill(rect_path({0, 0, 10, 10}), {1, 0, 0, 0.5f}); },
                RenderRegion::over_existing());
    // Red is 0.5 × 255 ≈ 128 and blue is 0.5 × 255 ≈ 127, with alpha staying 255 because the
    // destination is opaque.
    EXPECT_TRUE(near_color(target.at(5, 5), {128, 0, 127, 255}, 1));
    EXPECT_EQ(target.at(30, 20), (Rgba8{0, 0, 255, 255}));
    // The default region clears the whole frame even when nothing is drawn, which leaves every
    // alpha at 0.
    target.draw([](Canvas&) {});
    EXPECT_EQ(target.alpha(5, 5), 0);
    EXPECT_EQ(target.alpha(30, 20), 0);
}

TEST(FrameBufferTest, SizeStrideAndLimits) {
    FrameBuffer buffer;
    EXPECT_TRUE(buffer.resize(33, 7));
    EXPECT_EQ(buffer.width(), 33);
    EXPECT_EQ(buffer.height(), 7);
    // Four bytes per pixel give at least 33 × 4 = 132 bytes per row, and the row length stays a
    // multiple of 4.
    EXPECT_GE(buffer.stride(), 33 * 4);
    EXPECT_EQ(buffer.stride() % 4, 0);
    EXPECT_FALSE(buffer.resize(-1, 5));
    EXPECT_FALSE(buffer.resize(5, FrameBuffer::kMaxSide + 1));
    EXPECT_EQ(buffer.width(), 33);  // a refused resize keeps the buffer
    // A zero size is accepted, and its snapshot has no bytes.
    EXPECT_TRUE(buffer.resize(0, 0));
    EXPECT_TRUE(buffer.to_rgba_straight().empty());
}

TEST(FrameBufferTest, SnapshotIsStraightAlphaRgba) {
    RenderTarget target(3, 2);
    target.draw([](Canvas& c) {
        // A half-opaque fill of (1, 0.5, 0) reads back un-premultiplied as about (255, 128, 0,
        // 128). The tolerance of 2 covers rounding through premultiplied storage.
        c.fill(rect_path({0, 0, 1, 2}), {1, 0.5f, 0, 0.5f});
        c.fill(rect_path({1, 0, 2, 2}), {0, 0, 1, 1});
    });
    const std::vector<std::uint8_t> rgba = target.buffer().to_rgba_straight();
    ASSERT_EQ(rgba.size(), 3u * 2u * 4u);
    const auto px = [&](int x, int y) {
        // The snapshot rows are packed at width × 4 bytes, whatever the buffer's stride is.
        const std::size_t i = (static_cast<std::size_t>(y) * 3 + x) * 4;
        return Rgba8{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    };
    EXPECT_TRUE(near_color(px(0, 1), {255, 128, 0, 128}, 2));
    EXPECT_EQ(px(1, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(px(2, 1), (Rgba8{0, 0, 0, 0}));
}

TEST(FrameBufferTest, InvalidPixelsGiveAFrameThatDrawsNothing) {
    CairoRenderer renderer;
    std::vector<std::uint8_t> pixels(16, 0);
    {
        // Each pixel view is {data, width, height, stride}; here a stride of 4 is below the 2 × 4
        // bytes of a row. finish still reports true.
        CairoFrame frame(renderer, {pixels.data(), 2, 2, 4}, RenderRegion::whole());  // stride too short
        frame.fill(rect_path({0, 0, 2, 2}), kRed);
        EXPECT_TRUE(frame.finish());
    }
    {
        CairoFrame frame(renderer, {nullptr, 10, 10, 40}, RenderRegion::whole());
        frame.fill(rect_path({0, 0, 2, 2}), kRed);
    }
    // Neither frame wrote into the bytes.
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(16, 0));
}

}  // namespace
}  // namespace zal::render::testing
