// Cairo font faces made from font data in memory: one FreeType face per (font data, face
// index), created on first use and kept for the renderer's life.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "engine_render/cairo/cairo_handles.h"
#include "engine_render/glyph_run.h"

namespace zal::render {

class CairoFontFaces {
public:
    CairoFontFaces();
    ~CairoFontFaces();
    CairoFontFaces(const CairoFontFaces&) = delete;
    CairoFontFaces& operator=(const CairoFontFaces&) = delete;

    // Borrowed face, or null when the bytes hold no such face (remembered, so bad data
    // is parsed once). The FreeType face is cairo-ft's alone: Cairo sets its size, so
    // the text shaper must open its own.
    cairo_font_face_t* face(const FontRef& font);

    std::size_t face_count() const { return faces_.size(); }

private:
    struct Library;
    // (font data id, face index); values are null for data FreeType rejected.
    using Key = std::pair<std::uint64_t, std::uint32_t>;

    std::shared_ptr<Library> library_;
    std::map<Key, CairoFontFace> faces_;
};

}  // namespace zal::render
