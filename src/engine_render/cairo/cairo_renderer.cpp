// Font options shared by every frame of a Cairo renderer.
#include "engine_render/cairo/cairo_renderer.h"

namespace zal::render {

CairoRenderer::CairoRenderer() : font_options_(cairo_font_options_create()) {
    cairo_font_options_set_antialias(font_options_.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(font_options_.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(font_options_.get(), CAIRO_HINT_STYLE_SLIGHT);
}

}  // namespace zal::render
