// A paint colour: sRGB components with straight (not premultiplied) alpha, each 0.0–1.0.
#pragma once

namespace zal::render {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Nothing to paint: a fully transparent colour, or an alpha that is not a number.
    bool is_invisible() const { return !(a > 0.0f); }

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace zal::render
