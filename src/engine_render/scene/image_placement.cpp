// Source cropping and scaling of images for cover, contain and fill.
#include "engine_render/scene/image_placement.h"

#include <algorithm>
#include <cmath>

namespace zal::render {

using core::geometry::Affine;

namespace {

// Texels [x0, x1) × [y0, y1) of a pw × ph image cropped to the aspect ratio `aspect`,
// centred, rounded half away from zero, at least one texel each way.
ImageSource cover_source(std::uint32_t pw, std::uint32_t ph, double aspect) {
    const double w = pw;
    const double h = ph;
    double x0 = 0.0;
    double x1 = w;
    double y0 = 0.0;
    double y1 = h;
    if (w / h > aspect) {
        const double margin = std::max((w - h * aspect) / 2.0, 0.0);
        x0 = std::round(margin);
        x1 = std::round(h * aspect + margin);
    } else {
        const double margin = std::max((h - w / aspect) / 2.0, 0.0);
        y0 = std::round(margin);
        y1 = std::round(margin + w / aspect);
    }
    x1 = std::clamp(x1, x0 + 1.0, w);
    y1 = std::clamp(y1, y0 + 1.0, h);
    return {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0),
            static_cast<std::uint32_t>(x1), static_cast<std::uint32_t>(y1)};
}

}  // namespace

std::optional<ImagePlacement> place_image(std::uint32_t pw, std::uint32_t ph, double w, double h,
                                          core::ImageFit fit) {
    if (pw < 1 || ph < 1 || pw > core::max_texture_side || ph > core::max_texture_side || !(w > 0.0) || !(h > 0.0) ||
        !std::isfinite(w) || !std::isfinite(h)) {
        return std::nullopt;
    }
    const ImageSource whole{0, 0, pw, ph};
    switch (fit) {
        case core::ImageFit::fill:
            return ImagePlacement{whole, Affine::scale(w / pw, h / ph)};
        case core::ImageFit::contain: {
            const double s = std::min(w / pw, h / ph);
            return ImagePlacement{whole, Affine::translate((w - pw * s) / 2.0, (h - ph * s) / 2.0) *
                                             Affine::scale(s)};
        }
        case core::ImageFit::cover:
            break;
    }
    const ImageSource source = cover_source(pw, ph, w / h);
    return ImagePlacement{source, Affine::scale(w / (source.x1 - source.x0), h / (source.y1 - source.y0))};
}

}  // namespace zal::render
