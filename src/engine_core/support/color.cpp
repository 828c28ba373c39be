/*
 * Converts a 0..1 float component to a byte, rounding halves up and clamping out-of-range values.
 */
#include "engine_core/support/color.h"

#include <cmath>

namespace zal::core {

uint8_t Color::to_byte(float component) {
    const double scaled = std::floor(double(component) * 255.0 + 0.5);
    if (!(scaled >= 0.0)) return 0;  // also catches NaN
    return scaled > 255.0 ? 255 : uint8_t(scaled);
}

}  // namespace zal::core
