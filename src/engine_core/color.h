// The colour every paint property and the renderer use: sRGB, straight alpha, 0..1.
#pragma once

#include <cstdint>

namespace zal::core {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    static constexpr Color transparent() { return {}; }
    static constexpr Color opaque_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static uint8_t to_byte(float component);
    // Paints nothing: alpha 0 (or not a number).
    constexpr bool is_invisible() const { return !(a > 0.0f); }
    bool operator==(const Color&) const = default;
};

}  // namespace zal::core
