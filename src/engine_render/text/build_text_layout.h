// The paragraph layout pipeline: shape, break, align, and rebuild with an ellipsis when
// the text overflows its width or line limit.
#pragma once

#include <string_view>

#include "engine_render/text/font_collection.h"
#include "engine_render/text/shaping.h"
#include "engine_render/text/text_layout.h"

namespace zal::render::text {

// "…", what a shortened line ends with.
inline constexpr std::string_view ellipsis = "\xE2\x80\xA6";

TextLayout build_text_layout(ShapingContext& context, const FontCollection& fonts, std::string_view text,
                             const TextStyle& style);

}  // namespace zal::render::text
