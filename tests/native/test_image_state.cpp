/*
 * Checks that pixel buffers with equal bytes still get distinct ids, that a blank image is one
 * zeroed RGBA pixel with fill fit, and the exact frame-length messages.
 */
#include <gtest/gtest.h>

#include "engine_core/kinds/image_state.h"

using namespace zal::core;

TEST(ImageState, PixelBuffersHaveDistinctIds) {
    const auto a = PixelBuffer::make({1, 2, 3, 4});
    const auto b = PixelBuffer::make({1, 2, 3, 4});
    EXPECT_NE(a->id, b->id);
    const ImageState blank = ImageState::blank();
    EXPECT_EQ(blank.pixels->bytes, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(blank.fit, ImageFit::fill);
}

TEST(ImageState, FrameLengthRule) {
    EXPECT_FALSE(validate_rgba_frame_len("p", 16, 2, 2));
    EXPECT_EQ(*validate_rgba_frame_len("p", 15, 2, 2), "p: rgba has 15 bytes, but a 2x2 RGBA8 frame needs 16");
    // The size limit is checked before the length, so an 8193x1 frame reports its size even with 0
    // bytes.
    EXPECT_EQ(*validate_rgba_frame_len("p", 0, 8193, 1),
              "p: a 8193x1 image is larger than the 8192x8192 a GPU texture can be");
    EXPECT_FALSE(validate_rgba_frame_len("p", 8192ull * 8192 * 4, 8192, 8192));
}
