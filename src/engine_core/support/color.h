// Color: sRGB with straight alpha, the colour of every paint and kind property.
#pragma once

#include <cstdint>

namespace zal::core {

// Components in 0..1, not premultiplied.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    static constexpr Color transparent() { return {}; }
    static constexpr Color opaque_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color from_bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // The integer part of component x 255 + 0.5, clamped to 0..255.
    static uint8_t to_byte(float component);
    // Paints nothing: alpha 0 (or not a number).
    constexpr bool is_invisible() const { return !(a > 0.0f); }
    bool operator==(const Color&) const = default;
};

}  // namespace zal::core
