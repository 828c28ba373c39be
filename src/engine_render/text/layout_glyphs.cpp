// Drawing a layout's glyph runs, with the synthetic-oblique skew and run colours.
#include "engine_render/text/layout_glyphs.h"

#include <atomic>
#include <cmath>
#include <numbers>
#include <string>

#include "engine_core/support/log.h"

namespace zal::render::text {

namespace {

// The static flag is exchanged atomically, so across all threads only the first failing run is
// logged and every later one returns at once.
void report_undrawable(const FontRef& font) {
    static std::atomic<bool> warned{false};
    if (warned.exchange(true)) {
        return;
    }
    const std::string error = "font data " + std::to_string(font.data->id()) + " has no usable face " +
                              std::to_string(font.face_index);
    core::log::warn("engine_render::text", "some glyphs couldn't be drawn (warned once): " + error);
}

// Scales 0..255 channels to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
Color unit_color(Rgba8 c) {
    constexpr float scale = 1.0f / 255.0f;
    return {c.r * scale, c.g * scale, c.b * scale, c.a * scale};
}

}  // namespace

// Pairs the face's font data with the face's index inside that data, which is how the canvas names
// a font.
FontRef font_ref(const FontCollection& fonts, FaceIndex face) {
    const FontFace& f = fonts.face(face);
    return {f.data(), f.info().index};
}

void LayoutGlyphs::draw(Canvas& canvas, const FontCollection& fonts, const TextLayout& layout, std::size_t first,
                        std::size_t last, const LinePlacement& placement) {
    // last is clamped to the line count, so a large value draws to the end. Glyph positions are
    // layout-relative and get the placement origin here; scratch_ is rebuilt for each run and
    // handed to the canvas through out.glyphs.
    for (std::size_t l = first; l < last && l < layout.lines.size(); ++l) {
        for (const GlyphRun& run : layout.line_runs(layout.lines[l])) {
            scratch_.clear();
            for (const LayoutGlyph& g : layout.run_glyphs(run)) {
                scratch_.push_back({g.id, placement.origin_x + g.x, placement.origin_y + g.y});
            }
            render::GlyphRun out;
            out.font = font_ref(fonts, run.face);
            out.size = run.size;
            out.color = placement.color.value_or(unit_color(run.color));
            out.glyphs = scratch_;
            if (placement.glyph_transform) {
                out.glyph_transform = placement.glyph_transform;
            } else if (run.skew_degrees != 0.0f) {
                // Leaning right on screen: above the baseline (y < 0) x grows.
                const double angle = run.skew_degrees * std::numbers::pi / 180.0;
                // At 12 degrees tan is about 0.213, so a point 10 units above the baseline moves
                // about 2.1 units right.
                out.glyph_transform = core::geometry::Affine::skew_x(-std::tan(angle));
            }
            if (!canvas.draw_glyphs(out)) {
                report_undrawable(out.font);
            }
        }
    }
}

}  // namespace zal::render::text
