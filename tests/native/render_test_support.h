// Shared fixture of the renderer's pixel tests: a frame buffer, a Cairo renderer and
// straight-alpha pixel reads.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>

#include "engine_render/cairo/cairo_frame.h"
#include "engine_render/cairo/cairo_renderer.h"
#include "engine_render/frame_buffer.h"
#include "engine_render/render_region.h"

namespace zal::render::testing {

// Channels are ints so near_color's differences can go negative without wrapping.
struct Rgba8 {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgba8& c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    }
};

inline ::testing::AssertionResult near_color(const Rgba8& actual, const Rgba8& expected,
                                             int tolerance) {
    // Alpha is compared like the colour channels.
    const bool close = std::abs(actual.r - expected.r) <= tolerance &&
                       std::abs(actual.g - expected.g) <= tolerance &&
                       std::abs(actual.b - expected.b) <= tolerance &&
                       std::abs(actual.a - expected.a) <= tolerance;
    if (close) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of "
                                         << expected;
}

class RenderTarget {
public:
    // A failed allocation is a non-fatal expectation, so the test keeps running.
    RenderTarget(int width, int height) { EXPECT_TRUE(buffer_.resize(width, height)); }

    template <typename Draw>
    void draw(Draw&& draw, const RenderRegion& region = RenderRegion::whole()) {
        CairoFrame frame(renderer_, buffer_.view(), region);
        draw(frame);
        // The frame is finished after the callback draws, and a false result fails the test.
        EXPECT_TRUE(frame.finish());
    }

    // Straight-alpha colour of one pixel.
    Rgba8 at(int x, int y) const {
        // Stored pixels are premultiplied, with alpha in the top byte, then red, green and blue.
        const std::uint32_t p = buffer_.pixel(x, y);
        const int a = static_cast<int>(p >> 24);
        // A fully transparent pixel returns all zeros, which also avoids dividing by zero.
        if (a == 0) {
            return {};
        }
        // This divides out alpha with rounding: a = 128 and stored 64 give (16,320 + 64) / 128 =
        // 128.
        const auto channel = [a](std::uint32_t c) { return static_cast<int>((c * 255 + a / 2) / a); };
        return {channel((p >> 16) & 0xff), channel((p >> 8) & 0xff), channel(p & 0xff), a};
    }
    // Only the raw top byte is read here, with no unpremultiplying.
    int alpha(int x, int y) const { return static_cast<int>(buffer_.pixel(x, y) >> 24); }

    FrameBuffer& buffer() { return buffer_; }
    CairoRenderer& renderer() { return renderer_; }

private:
    FrameBuffer buffer_;
    CairoRenderer renderer_;
};

// Channels are unit floats in red, green, blue, alpha order.
inline constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace zal::render::testing
