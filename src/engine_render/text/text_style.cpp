// Colour quantisation for layouts.
#include "engine_render/text/text_style.h"

#include <algorithm>
#include <cmath>

namespace zal::render::text {

namespace {
std::uint8_t to_byte(float unit) {
    if (!(unit > 0.0f)) {  // also catches NaN
        return 0;
    }
    return static_cast<std::uint8_t>(std::lround(std::min(unit, 1.0f) * 255.0f));
}
}  // namespace

Rgba8 Rgba8::from_unit(float r, float g, float b, float a) {
    return {to_byte(r), to_byte(g), to_byte(b), to_byte(a)};
}

}  // namespace zal::render::text
