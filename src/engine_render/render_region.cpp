// Snapping damage rectangles outward to the pixels a partial frame repaints.
#include "engine_render/render_region.h"

#include <algorithm>
#include <cmath>

namespace zal::render {

namespace {

int snap(double value, bool up) {
    const double snapped = up ? std::ceil(value) : std::floor(value);
    if (!(snapped > 0.0)) {  // also catches NaN
        return 0;
    }
    return static_cast<int>(std::min(snapped, 65535.0));
}

}  // namespace

RenderRegion RenderRegion::rects(std::span<const core::geometry::Rect> damage) {
    std::vector<PixelRect> out;
    out.reserve(damage.size());
    for (const core::geometry::Rect& raw : damage) {
        const core::geometry::Rect r = raw.normalized();
        out.push_back({snap(r.x0, false), snap(r.y0, false), snap(r.x1, true), snap(r.y1, true)});
    }
    return RenderRegion(Mode::rects, std::move(out));
}

}  // namespace zal::render
