// Image drawing: scaling, cropping, clamped edges and the converted-surface cache.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "render_test_support.h"

namespace zal::render::testing {
namespace {

using core::geometry::Affine;

// 2 × 2 texels: red, green / blue, white (opaque).
const std::vector<std::uint8_t> kQuad{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

ImageView quad(std::uint64_t identity = 1) { return {identity, 2, 2, kQuad}; }

TEST(RenderImages, MagnifiedTexelsKeepTheirColoursAndEdgesDoNotFade) {
    // Each texel becomes a 10 × 10 cell of (10, 10)–(30, 30). Filtering may blend only
    // across the inner cell boundaries; the outer edges clamp, so the border pixels keep
    // full texel colour with no transparent fringe.
    RenderTarget target(40, 40);
    target.draw([](Canvas& c) {
        c.draw_image(quad(), ImageSource::whole(quad()), Affine::translate(10, 10) * Affine::scale(10));
    });
    struct Cell {
        int x0, y0;
        Rgba8 color;
    };
    const std::array<Cell, 4> cells{{{10, 10, {255, 0, 0, 255}},
                                     {25, 10, {0, 255, 0, 255}},
                                     {10, 25, {0, 0, 255, 255}},
                                     {25, 25, {255, 255, 255, 255}}}};
    for (const Cell& cell : cells) {
        for (int y = cell.y0; y < cell.y0 + 5; ++y) {
            for (int x = cell.x0; x < cell.x0 + 5; ++x) {
                EXPECT_TRUE(near_color(target.at(x, y), cell.color, 2)) << x << "," << y;
            }
        }
    }
    for (int i = 10; i < 30; ++i) {
        EXPECT_EQ(target.alpha(i, 9), 0);
        EXPECT_EQ(target.alpha(i, 30), 0);
        EXPECT_EQ(target.alpha(9, i), 0);
        EXPECT_EQ(target.alpha(30, i), 0);
        EXPECT_EQ(target.alpha(i, 10), 255);
        EXPECT_EQ(target.alpha(i, 29), 255);
    }
}

TEST(RenderImages, MinifiedCheckerboardAveragesItsTexels) {
    // 8 × 8 black and white checkerboard drawn at half size: every pixel covers two black
    // and two white texels.
    std::vector<std::uint8_t> board;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            board.insert(board.end(), {v, v, v, 255});
        }
    }
    const ImageView image{7, 8, 8, board};
    RenderTarget target(4, 4);
    target.draw([&](Canvas& c) { c.draw_image(image, ImageSource::whole(image), Affine::scale(0.5)); });
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_TRUE(near_color(target.at(x, y), {128, 128, 128, 255}, 3)) << x << "," << y;
        }
    }
}

TEST(RenderImages, SourceRectangleCropsAndClampsToItsOwnTexels) {
    // Only the green texel, stretched to 10 × 10: its neighbours must not bleed in.
    RenderTarget target(10, 10);
    target.draw([](Canvas& c) { c.draw_image(quad(), {1, 0, 2, 1}, Affine::scale(10)); });
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(target.at(x, y), (Rgba8{0, 255, 0, 255})) << x << "," << y;
        }
    }
}

TEST(RenderImages, StraightAlphaTexelsArePremultipliedOnce) {
    const std::vector<std::uint8_t> half_red{255, 0, 0, 128};
    const ImageView image{3, 1, 1, half_red};
    RenderTarget target(4, 4);
    target.draw([&](Canvas& c) { c.draw_image(image, ImageSource::whole(image), Affine::scale(4)); });
    EXPECT_TRUE(near_color(target.at(2, 2), {255, 0, 0, 128}, 2));
}

TEST(RenderImages, ConversionHappensOnlyWhenThePixelsChange) {
    RenderTarget target(20, 20);
    const auto draw = [&](const ImageView& image) {
        target.draw([&](Canvas& c) { c.draw_image(image, ImageSource::whole(image), Affine::scale(5)); });
    };
    CairoImageSurfaces& cache = target.renderer().images();
    draw(quad(1));
    draw(quad(1));
    EXPECT_EQ(cache.conversion_count(), 1u);
    draw(quad(2));  // new pixel buffer identity
    EXPECT_EQ(cache.conversion_count(), 2u);
    EXPECT_EQ(cache.size(), 2u);
    cache.retain([](std::uint64_t identity) { return identity == 2; });
    EXPECT_EQ(cache.size(), 1u);
    draw(quad(2));
    EXPECT_EQ(cache.conversion_count(), 2u);
}

TEST(RenderImages, MalformedImagesDrawNothing) {
    const std::vector<std::uint8_t> short_buffer{255, 0, 0, 255};
    RenderTarget target(10, 10);
    target.draw([&](Canvas& c) {
        c.draw_image({1, 2, 2, short_buffer}, {0, 0, 2, 2}, Affine::scale(5));  // too few bytes
        c.draw_image(quad(), {0, 0, 3, 2}, Affine::scale(5));                   // source too wide
        c.draw_image(quad(), {1, 0, 1, 2}, Affine::scale(5));                   // empty source
        c.draw_image(quad(), ImageSource::whole(quad()), Affine::scale(0));      // singular
    });
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(target.alpha(x, y), 0);
        }
    }
    EXPECT_EQ(target.renderer().images().size(), 0u);
}

}  // namespace
}  // namespace zal::render::testing
