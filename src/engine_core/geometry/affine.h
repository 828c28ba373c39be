// 2-D affine transforms: x' = a·x + c·y + e, y' = b·x + d·y + f.
#pragma once

#include <optional>

#include "engine_core/geometry/rect.h"

namespace zal::core::geometry {

struct Affine {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double e = 0.0;
    double f = 0.0;

    static Affine identity() { return {}; }
    static Affine translate(double tx, double ty) { return {1.0, 0.0, 0.0, 1.0, tx, ty}; }
    static Affine scale(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
    static Affine scale(double s) { return scale(s, s); }
    // Positive angles turn clockwise on screen, where y points down.
    static Affine rotate(double radians);
    // Horizontal shear: x' = x + kx·y (the synthetic-oblique transform).
    static Affine skew_x(double kx) { return {1.0, 0.0, kx, 1.0, 0.0, 0.0}; }

    // (this * other) applies `other` first, then this.
    Affine operator*(const Affine& other) const;
    Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    double determinant() const { return a * d - b * c; }
    // Empty when the transform is singular or not finite.
    std::optional<Affine> inverse() const;
    // Bounding box of the rectangle's four transformed corners.
    Rect transform_rect_bbox(const Rect& rect) const;
    // True when axes stay axes (no rotation or shear); flips and unequal scales allowed.
    bool is_axis_aligned() const { return b == 0.0 && c == 0.0; }

    friend bool operator==(const Affine&, const Affine&) = default;
};

}  // namespace zal::core::geometry
