// An RGBA8 straight-alpha pixel buffer lent to the renderer, named by a stable identity.
#pragma once

#include <cstdint>
#include <span>

namespace zal::render {

struct ImageView {
    // Changes exactly when the pixels are replaced, so converted copies can be reused.
    std::uint64_t identity = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // width × height × 4 bytes, rows top to bottom, no padding: R, G, B, A.
    std::span<const std::uint8_t> rgba;

    bool is_well_formed() const {
        return width > 0 && height > 0 &&
               rgba.size() == static_cast<std::uint64_t>(width) * height * 4;
    }
};

// Whole texels of an image to draw: columns x0 to x1 and rows y0 to y1, ends exclusive.
struct ImageSource {
    std::uint32_t x0 = 0;
    std::uint32_t y0 = 0;
    std::uint32_t x1 = 0;
    std::uint32_t y1 = 0;

    static ImageSource whole(const ImageView& image) { return {0, 0, image.width, image.height}; }
    bool fits(const ImageView& image) const {
        return x0 < x1 && y0 < y1 && x1 <= image.width && y1 <= image.height;
    }
    friend bool operator==(const ImageSource&, const ImageSource&) = default;
};

}  // namespace zal::render
