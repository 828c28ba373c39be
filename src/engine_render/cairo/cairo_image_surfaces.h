// Premultiplied Cairo copies of straight-alpha RGBA images, kept per pixel-buffer
// identity so an image is converted again only when its pixels (or the part drawn) change.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine_render/cairo/cairo_handles.h"
#include "engine_render/image_view.h"

namespace zal::render {

class CairoImageSurfaces {
public:
    // ARGB32 surface of the source texels, borrowed until the next call; null when the
    // image is malformed, the source does not fit it, or memory runs out.
    cairo_surface_t* surface(const ImageView& image, const ImageSource& source);

    // Drops the copies of every image whose identity `keep` rejects.
    void retain(const std::function<bool(std::uint64_t identity)>& keep);

    std::size_t size() const { return entries_.size(); }
    // How many conversions were made in this cache's life.
    std::uint64_t conversion_count() const { return conversions_; }

private:
    struct Entry {
        ImageSource source;
        CairoSurface surface;
    };

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t conversions_ = 0;
};

}  // namespace zal::render
