// The drawing operations the scene painter needs, independent of any backend.
//
// A direct canvas rather than a recorded scene: the painter's tree walk already is the
// frame's display list, so on a CPU backend recording and replaying it would only copy
// every path (including the cached outlines the painter lends) and double the work. A
// backend that needs a recorded scene (a GPU one) can record behind this same interface.
// Colours are straight-alpha sRGB; every geometric argument is in the coordinates of the
// current transform.
#pragma once

#include "engine_core/geometry/affine.h"
#include "engine_core/geometry/path_shapes.h"
#include "engine_core/geometry/rect.h"
#include "engine_render/color.h"
#include "engine_render/glyph_run.h"
#include "engine_render/image_view.h"
#include "engine_render/stroke_style.h"

namespace zal::render {

class Canvas {
public:
    virtual ~Canvas() = default;

    // Maps drawing coordinates to target pixels for every later operation.
    virtual void set_transform(const core::geometry::Affine& transform) = 0;

    // Non-zero winding fill.
    virtual void fill(const core::geometry::PathData& path, const Color& color) = 0;
    virtual void stroke(const core::geometry::PathData& path, const Color& color,
                        const StrokeStyle& style) = 0;
    // The rounded rectangle convolved with a Gaussian of the given standard deviation,
    // as a box shadow is; std_dev <= 0 fills the sharp rounded rectangle.
    virtual void fill_blurred_rounded_rect(const core::geometry::Rect& rect, double radius,
                                           const Color& color, double std_dev) = 0;
    // False when the run's font data holds no usable face (nothing is drawn).
    virtual bool draw_glyphs(const GlyphRun& run) = 0;
    // Draws the source texels placed by paint_transform (source texel (x0, y0)'s corner
    // goes to paint_transform(0, 0)), filling the bounding box of the placed source.
    // Sampling clamps at the source's edges, so the border texels extend to the fill's
    // edge instead of fading out.
    virtual void draw_image(const ImageView& image, const ImageSource& source,
                            const core::geometry::Affine& paint_transform) = 0;

    // Everything drawn until the matching pop_layer is composited once with this opacity.
    virtual void push_opacity_layer(float opacity) = 0;
    // Everything drawn until the matching pop_layer is clipped to the path (under the
    // transform current at the push).
    virtual void push_clip_layer(const core::geometry::PathData& clip) = 0;
    // Pops the innermost layer; popping with none open is an internal fault.
    virtual void pop_layer() = 0;
};

}  // namespace zal::render
