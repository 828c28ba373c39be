// Allocation, pixel access and straight-alpha snapshots of the retained frame.
#include "engine_render/frame_buffer.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace zal::render {

// Rejected sizes return false and leave the current buffer, size and stride as they were.
bool FrameBuffer::resize(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    // The same size with pixels already present, or with a zero side, keeps the existing contents.
    // Any other change reallocates and zeroes, discarding the old pixels.
    if (width == width_ && height == height_ && (pixels_ || width == 0 || height == 0)) {
        return true;
    }
    // The stride comes from Cairo so the buffer can back an ARGB32 image surface; a negative value
    // means Cairo cannot represent that width.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride < 0) {
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // At least one byte is allocated so a zero-sized buffer still has a pointer. The nothrow form
    // returns null on failure instead of throwing.
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]);
    if (!pixels) {
        return false;
    }
    // All zero bytes are transparent black in premultiplied ARGB32.
    std::memset(pixels.get(), 0, bytes);
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    stride_ = stride;
    return true;
}

// Returns the raw premultiplied, native-order ARGB32 word; x and y must lie inside the buffer.
std::uint32_t FrameBuffer::pixel(int x, int y) const {
    std::uint32_t word;
    std::memcpy(&word, pixels_.get() + static_cast<std::size_t>(y) * stride_ + x * 4, 4);
    return word;
}

std::vector<std::uint8_t> FrameBuffer::to_rgba_straight() const {
    std::vector<std::uint8_t> out(rgba_size());
    write_rgba_straight(out.data());
    return out;
}

// Writes width × height × 4 bytes to dst in R, G, B, A order, undoing premultiplication.
void FrameBuffer::write_rgba_straight(std::uint8_t* dst) const {
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = pixels_.get() + static_cast<std::size_t>(y) * stride_;
        for (int x = 0; x < width_; ++x, dst += 4) {
            std::uint32_t p;
            std::memcpy(&p, row + x * 4, 4);
            const std::uint32_t a = p >> 24;
            if (a == 255) {  // the common case: opaque pixels need no division
                dst[0] = static_cast<std::uint8_t>(p >> 16);
                dst[1] = static_cast<std::uint8_t>(p >> 8);
                dst[2] = static_cast<std::uint8_t>(p);
                dst[3] = 255;
                continue;
            }
            if (a == 0) {
                dst[0] = dst[1] = dst[2] = dst[3] = 0;
                continue;
            }
            // Rounded division by alpha, capped at 255. For example, a = 128 and stored c = 64
            // gives (16320 + 64) / 128 = 128.
            const auto unpremultiply = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(std::min<std::uint32_t>((c * 255 + a / 2) / a, 255));
            };
            dst[0] = unpremultiply((p >> 16) & 0xff);
            dst[1] = unpremultiply((p >> 8) & 0xff);
            dst[2] = unpremultiply(p & 0xff);
            dst[3] = static_cast<std::uint8_t>(a);
        }
    }
}

}  // namespace zal::render
