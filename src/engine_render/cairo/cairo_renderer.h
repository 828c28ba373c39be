// The Cairo backend's long-lived state: font faces, converted images and shadow masks,
// shared by every frame drawn with it.
#pragma once

#include "engine_render/cairo/cairo_font_faces.h"
#include "engine_render/cairo/cairo_handles.h"
#include "engine_render/cairo/cairo_image_surfaces.h"
#include "engine_render/cairo/cairo_shadow_masks.h"

namespace zal::render {

class CairoRenderer {
public:
    CairoRenderer();
    CairoRenderer(const CairoRenderer&) = delete;
    CairoRenderer& operator=(const CairoRenderer&) = delete;

    CairoFontFaces& fonts() { return fonts_; }
    CairoImageSurfaces& images() { return images_; }
    CairoShadowMasks& shadows() { return shadows_; }
    // Grey anti-aliasing, unhinted metrics: glyphs land where the shaper placed them.
    const cairo_font_options_t* font_options() const { return font_options_.get(); }

private:
    CairoFontFaces fonts_;
    CairoImageSurfaces images_;
    CairoShadowMasks shadows_;
    CairoFontOptions font_options_;
};

}  // namespace zal::render
