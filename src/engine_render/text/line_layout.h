// Turns broken lines into a positioned layout: vertical metrics, bidi reordering,
// alignment, glyph positions and glyph runs.
#pragma once

#include <vector>

#include "engine_render/text/font_collection.h"
#include "engine_render/text/line_breaking.h"
#include "engine_render/text/shaping.h"
#include "engine_render/text/text_layout.h"

namespace zal::render::text {

TextLayout position_lines(const ShapedText& shaped, const std::vector<LineSpan>& spans, const TextStyle& style,
                          const FontCollection& fonts);

}  // namespace zal::render::text
