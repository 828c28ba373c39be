// Straight-alpha RGBA to premultiplied ARGB32 conversion, cached by pixel-buffer identity.
#include "engine_render/cairo/cairo_image_surfaces.h"

#include <cstring>

namespace zal::render {

namespace {

// Rounded division by 255. For example, channel 200 at alpha 128 gives (25600 + 127) / 255 = 100,
// and alpha 255 leaves the channel unchanged.
std::uint32_t premultiply(std::uint32_t channel, std::uint32_t alpha) {
    return (channel * alpha + 127) / 255;
}

// Copies only the source rectangle: output row y reads image row source.y0 + y, starting at column
// source.x0. The surface is the size of that rectangle, not the whole image.
CairoSurface convert(const ImageView& image, const ImageSource& source) {
    const int width = static_cast<int>(source.x1 - source.x0);
    const int height = static_cast<int>(source.y1 - source.y0);
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    // Cairo needs a flush before its pixels are written directly and mark_dirty afterwards, so
    // that it rereads the new contents.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src =
            image.rgba.data() + ((static_cast<std::size_t>(source.y0) + y) * image.width + source.x0) * 4;
        unsigned char* dst = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, src += 4) {
            const std::uint32_t a = src[3];
            // Alpha goes in the top byte, then premultiplied R, G and B. memcpy stores the word in
            // native byte order, which is the layout Cairo's ARGB32 uses.
            const std::uint32_t word = (a << 24) | (premultiply(src[0], a) << 16) |
                                       (premultiply(src[1], a) << 8) | premultiply(src[2], a);
            std::memcpy(dst + x * 4, &word, 4);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

cairo_surface_t* CairoImageSurfaces::surface(const ImageView& image, const ImageSource& source) {
    if (!image.is_well_formed() || !source.fits(image)) {
        return nullptr;
    }
    // operator[] creates an empty entry for a new identity. That entry is converted because it has
    // no surface yet, and an existing one is converted again when the requested rectangle differs.
    Entry& entry = entries_[image.identity];
    if (!entry.surface || !(entry.source == source)) {
        entry.surface = convert(image, source);
        entry.source = source;
        ++conversions_;
        if (!entry.surface) {
            // A failed conversion removes the entry, so no entry without a surface is left behind.
            entries_.erase(image.identity);
            return nullptr;
        }
    }
    return entry.surface.get();
}

void CairoImageSurfaces::retain(const std::function<bool(std::uint64_t identity)>& keep) {
    // Erasing an entry frees its surface through its CairoSurface handle.
    std::erase_if(entries_, [&](const auto& item) { return !keep(item.first); });
}

}  // namespace zal::render
