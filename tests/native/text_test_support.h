// Shared helpers for the text engine's native tests.
#pragma once

#include <string_view>

#include "engine_render/text/build_text_layout.h"
#include "engine_render/text/text_renderer.h"

namespace zal::render::text::testing {

inline TextStyle style_with(float max_width = unbounded_width, bool wrap = true) {
    TextStyle style;
    style.max_width = max_width;
    style.wrap = wrap;
    return style;
}

// Width of the text on one line at the default style.
inline float single_line_width(TextRenderer& renderer, std::string_view text) {
    return renderer.measure(text, style_with(unbounded_width, false)).width;
}

}  // namespace zal::render::text::testing
