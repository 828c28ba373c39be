// A retained 32-bit frame the window presents: premultiplied ARGB in native-endian words,
// rows padded to the stride Cairo expects, so Cairo and the window surface can share it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zal::render {

// Pixels borrowed for drawing (this frame buffer's or a window surface's).
struct PixelView {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

class FrameBuffer {
public:
    static constexpr int kMaxSide = 65535;

    FrameBuffer() = default;

    // Reallocates (pixels then transparent black) unless the size is unchanged, in which
    // case the pixels are kept. False, leaving the buffer as it was, when a side is
    // negative or above kMaxSide or the memory cannot be had.
    bool resize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    PixelView view() { return {pixels_.get(), width_, height_, stride_}; }
    const std::uint8_t* data() const { return pixels_.get(); }

    // The premultiplied 0xAARRGGBB word of one pixel (in range: the caller checks).
    std::uint32_t pixel(int x, int y) const;
    // Snapshot as tightly packed straight-alpha R, G, B, A bytes, rows top to bottom.
    std::vector<std::uint8_t> to_rgba_straight() const;
    // The same into caller-owned memory of rgba_size() bytes.
    void write_rgba_straight(std::uint8_t* out) const;
    std::size_t rgba_size() const { return static_cast<std::size_t>(width_) * height_ * 4; }

private:
    std::unique_ptr<std::uint8_t[]> pixels_;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace zal::render
