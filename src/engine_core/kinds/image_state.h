// The state of `image` nodes: shared immutable RGBA8 pixels with a process-wide id, and the
// frame-size rule every RGBA8 frame must meet.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zal::core {

enum class ImageFit : uint8_t { cover, contain, fill };

// One immutable RGBA8 buffer; `id` is unique in the process, so texture caches key by it.
struct PixelBuffer {
    uint64_t id = 0;
    std::vector<uint8_t> bytes;

    static std::shared_ptr<const PixelBuffer> make(std::vector<uint8_t> bytes);
};

// The largest side a GPU texture takes.
inline constexpr uint32_t max_texture_side = 8192;

struct ImageState {
    std::shared_ptr<const PixelBuffer> pixels;
    uint32_t pixel_width = 1;
    uint32_t pixel_height = 1;
    ImageFit fit = ImageFit::fill;

    // One transparent pixel.
    static ImageState blank();
};

struct ImageKind {
    ImageState image;
};

// Nothing when `byte_count` bytes make a `width` x `height` RGBA8 frame a texture can hold;
// otherwise the reason, starting with `prefix`.
std::optional<std::string> validate_rgba_frame_len(std::string_view prefix, uint64_t byte_count, uint64_t width,
                                                   uint64_t height);

}  // namespace zal::core
