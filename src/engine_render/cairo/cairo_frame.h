// One frame drawn with Cairo onto borrowed ARGB32 pixels: the Canvas implementation.
#pragma once

#include <cairo.h>

#include <vector>

#include "engine_render/cairo/cairo_handles.h"
#include "engine_render/cairo/cairo_renderer.h"
#include "engine_render/canvas.h"
#include "engine_render/frame_buffer.h"
#include "engine_render/render_region.h"

namespace zal::render {

class CairoFrame final : public Canvas {
public:
    // Clears what the region says and restricts drawing to it. Pixels that are not a
    // valid ARGB32 image (null, empty, stride too short) give a frame that draws nothing.
    CairoFrame(CairoRenderer& renderer, PixelView target, const RenderRegion& region);
    ~CairoFrame() override;
    CairoFrame(const CairoFrame&) = delete;
    CairoFrame& operator=(const CairoFrame&) = delete;

    void set_transform(const core::geometry::Affine& transform) override;
    void fill(const core::geometry::PathData& path, const Color& color) override;
    void stroke(const core::geometry::PathData& path, const Color& color,
                const StrokeStyle& style) override;
    void fill_blurred_rounded_rect(const core::geometry::Rect& rect, double radius,
                                   const Color& color, double std_dev) override;
    bool draw_glyphs(const GlyphRun& run) override;
    void draw_image(const ImageView& image, const ImageSource& source,
                    const core::geometry::Affine& paint_transform) override;
    void push_opacity_layer(float opacity) override;
    void push_clip_layer(const core::geometry::PathData& clip) override;
    void pop_layer() override;

    // Closes layers left open (an unbalanced walk: logged) and writes the pixels out.
    // False when Cairo reported an error, which is logged. Drawing after it does nothing.
    bool finish();

private:
    // An opacity layer below 1 records its content and, when popped, composites it
    // through a group sized to the recorded ink: a group sized to the whole clip would
    // cost a full-frame buffer per layer. At opacity 1 isolation changes nothing (every
    // operation is "over"), so such a layer draws straight through.
    struct Layer {
        bool is_clip = false;
        float opacity = 1.0f;
        CairoSurface recording;
        CairoContext context;
    };

    // Sets Cairo's matrix to the current transform; false when that transform collapses
    // everything (singular or not finite), so nothing would be visible.
    bool use_transform();
    void append_path(const core::geometry::PathData& path);
    void clear_and_restrict(const RenderRegion& region);
    void composite_recording(Layer& layer);

    CairoRenderer& renderer_;
    CairoSurface surface_;
    CairoContext cr_;
    // Where drawing goes: the target's context or the innermost recording layer's.
    cairo_t* current_ = nullptr;
    cairo_status_t layer_failure_ = CAIRO_STATUS_SUCCESS;
    core::geometry::Affine transform_;
    std::vector<Layer> layers_;
    std::vector<cairo_glyph_t> glyph_buffer_;
    bool finished_ = false;
};

}  // namespace zal::render
