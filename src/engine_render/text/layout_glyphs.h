// Handing a layout's glyph runs to a canvas: the bridge from the collection's faces to
// the canvas's font references, and the once-per-process report of undrawable glyphs.
#pragma once

#include <optional>
#include <vector>

#include "engine_core/geometry/affine.h"
#include "engine_render/canvas.h"
#include "engine_render/text/font_collection.h"
#include "engine_render/text/text_layout.h"

namespace zal::render::text {

// How one batch of a layout's lines is drawn.
struct LinePlacement {
    double origin_x = 0.0;  // where the layout's top-left goes
    double origin_y = 0.0;
    // Replaces every run's own colour (terminal runs have one colour each).
    std::optional<Color> color;
    // Replaces the runs' synthetic-oblique skew (terminal italics lean their own way).
    std::optional<core::geometry::Affine> glyph_transform;
};

class LayoutGlyphs {
public:
    // Draws the glyph runs of lines [first, last) of `layout`, built with `fonts`. A run
    // the canvas cannot draw is reported (once per process) and the rest still drawn.
    void draw(Canvas& canvas, const FontCollection& fonts, const TextLayout& layout, std::size_t first,
              std::size_t last, const LinePlacement& placement);

private:
    std::vector<Glyph> scratch_;  // reused so drawing allocates only while text grows
};

// The canvas's name for a face of the collection.
FontRef font_ref(const FontCollection& fonts, FaceIndex face);

}  // namespace zal::render::text
