// Composition, inversion and rectangle mapping of affine transforms.
#include "engine_core/geometry/affine.h"

#include <algorithm>
#include <cmath>

namespace zal::core::geometry {

// Example: 90° maps (1, 0) to (0, 1) and (0, 1) to (-1, 0), since column (a, b) is (cos, sin) and
// (c, d) is (-sin, cos).
Affine Affine::rotate(double radians) {
    const double s = std::sin(radians);
    const double co = std::cos(radians);
    return {co, s, -s, co, 0.0, 0.0};
}

std::optional<Affine> Affine::checked_inverse() const {
    const double det = determinant();
    // Zero or non-finite determinants and non-finite translations give nullopt, so the inverse()
    // below never divides by zero.
    if (det == 0.0 || !std::isfinite(det) || !std::isfinite(e) || !std::isfinite(f)) {
        return std::nullopt;
    }
    return inverse();
}

Rect Affine::transform_rect_bbox(const Rect& rect) const {
    // All four corners are mapped because a rotation or shear can send any of them to an extreme;
    // the box starts as the first corner.
    const Point corners[4] = {apply({rect.x0, rect.y0}), apply({rect.x1, rect.y0}),
                              apply({rect.x1, rect.y1}), apply({rect.x0, rect.y1})};
    Rect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

}  // namespace zal::core::geometry
