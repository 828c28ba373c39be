// Greedy line breaking over shaped clusters: at break opportunities when a line would
// overflow the width (whitespace hangs), and always at hard breaks.
#pragma once

#include <cstdint>
#include <vector>

#include "engine_render/text/shaping.h"

namespace zal::render::text {

struct LineSpan {
    std::uint32_t paragraph = 0;
    std::uint32_t cluster_begin = 0;  // logical cluster range
    std::uint32_t cluster_end = 0;
};

// `wrap` false breaks only at hard breaks. A word wider than the width overflows its line.
std::vector<LineSpan> break_lines(const ShapedText& shaped, float max_width, bool wrap);

}  // namespace zal::render::text
