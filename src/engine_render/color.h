// The renderer paints with the core's colour: sRGB components, straight alpha, 0..1.
#pragma once

#include "engine_core/support/color.h"

namespace zal::render {

using Color = core::Color;

}  // namespace zal::render
