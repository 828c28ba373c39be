// Caret, selection and hit-test geometry over a built layout; all offsets are byte
// offsets of the layout's text and every returned offset is a cluster boundary.
#pragma once

#include <cstdint>
#include <vector>

#include "engine_render/text/text_layout.h"

namespace zal::render::text {

struct TextRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The line showing `offset`: an offset at a line boundary belongs to the line it starts.
std::size_t line_at_offset(const TextLayout& layout, std::uint32_t offset);

// A caret of `width` at the offset's insertion point, as tall as its line.
TextRect caret_rect(const TextLayout& layout, std::uint32_t offset, float width);

// The areas covering the text between two offsets (in either order), per line in visual
// order; adjacent pieces are merged.
std::vector<TextRect> selection_rects(const TextLayout& layout, std::uint32_t a, std::uint32_t b);

// The cluster boundary nearest to the point; points outside the text clamp to the
// nearest line and its ends.
std::uint32_t offset_at_point(const TextLayout& layout, float x, float y);

}  // namespace zal::render::text
