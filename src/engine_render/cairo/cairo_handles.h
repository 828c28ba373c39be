// Owning smart pointers for Cairo objects, released with their Cairo destroy functions.
#pragma once

#include <cairo.h>

#include <memory>

namespace zal::render {

// Each deleter lets a unique_ptr hand its object to the matching Cairo destroy function, which
// drops one reference. unique_ptr never calls a deleter on null, so an empty handle releases
// nothing.
struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct CairoPatternRelease {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
// Font faces and font options follow the same pattern, so every Cairo object the backend keeps is
// released when its handle goes out of scope.
struct CairoFontFaceRelease {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
struct CairoFontOptionsRelease {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextRelease>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;
using CairoFontFace = std::unique_ptr<cairo_font_face_t, CairoFontFaceRelease>;
using CairoFontOptions = std::unique_ptr<cairo_font_options_t, CairoFontOptionsRelease>;

}  // namespace zal::render
