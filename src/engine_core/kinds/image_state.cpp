/*
 * Makes shared pixel buffers with process-unique ids and checks that an RGBA8 frame's byte count
 * matches its size.
 */
#include "engine_core/kinds/image_state.h"

#include <atomic>

namespace zal::core {

std::shared_ptr<const PixelBuffer> PixelBuffer::make(std::vector<uint8_t> bytes) {
    // fetch_add returns the old value, so the first id is 1 and concurrent calls still get
    // distinct ids; 0 stays the default of an unmade buffer.
    static std::atomic<uint64_t> next_id{1};
    return std::make_shared<const PixelBuffer>(PixelBuffer{next_id.fetch_add(1), std::move(bytes)});
}

ImageState ImageState::blank() {
    return ImageState{PixelBuffer::make(std::vector<uint8_t>(4, 0)), 1, 1, ImageFit::fill};
}

std::optional<std::string> validate_rgba_frame_len(std::string_view prefix, uint64_t byte_count, uint64_t width,
                                                   uint64_t height) {
    const std::string head(prefix);
    // Sides are checked before the byte count, so an oversized frame is reported by size even when
    // its bytes match.
    if (width > max_texture_side || height > max_texture_side) {
        const std::string side = std::to_string(max_texture_side);
        return head + ": a " + std::to_string(width) + "x" + std::to_string(height) +
               " image is larger than the " + side + "x" + side + " a GPU texture can be";
    }
    uint64_t needed = 0;
    const bool representable = !__builtin_mul_overflow(width, height, &needed) &&
                               !__builtin_mul_overflow(needed, uint64_t(4), &needed);
    // The frame passes only when width * height * 4 fits in 64 bits and equals byte_count; e.g. 2
    // x 3 needs 24 bytes, and a 0 x 0 frame needs 0.
    if (representable && byte_count == needed) return std::nullopt;
    return head + ": rgba has " + std::to_string(byte_count) + " bytes, but a " + std::to_string(width) + "x" +
           std::to_string(height) + " RGBA8 frame needs " +
           (representable ? std::to_string(needed) : std::string("too many to represent"));
}

}  // namespace zal::core
