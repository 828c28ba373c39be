// Positioned glyphs of one font at one size and colour, as the text layout hands them over.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine_core/geometry/affine.h"
#include "engine_render/color.h"
#include "engine_render/text/font_data.h"

namespace zal::render {

// One face of font data (TrueType, OpenType or a collection); the data's process-unique
// id and the face index name it in every face cache.
struct FontRef {
    text::FontDataRef data;
    std::uint32_t face_index = 0;
};

struct Glyph {
    std::uint32_t id = 0;
    // Baseline origin of the glyph, in the run's coordinates (the canvas transform applies).
    double x = 0.0;
    double y = 0.0;
};

struct GlyphRun {
    FontRef font;
    double size = 16.0;
    Color color;
    std::span<const Glyph> glyphs;
    // Applied to each glyph about its own origin, e.g. a synthetic oblique's horizontal
    // skew; empty for upright glyphs.
    std::optional<core::geometry::Affine> glyph_transform;
};

}  // namespace zal::render
