// 2-D affine transforms: [a c e; b d f] maps (x, y) to (a x + c y + e, b x + d y + f).
#pragma once

namespace zal::core::geometry {

struct Point {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point&) const = default;
};

struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translate(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }
    static Affine scale(double s) { return {s, 0.0, 0.0, s, 0.0, 0.0}; }

    // The transform that applies `rhs` first, then this one.
    constexpr Affine operator*(const Affine& rhs) const {
        return {a * rhs.a + c * rhs.b,     b * rhs.a + d * rhs.b,
                a * rhs.c + c * rhs.d,     b * rhs.c + d * rhs.d,
                a * rhs.e + c * rhs.f + e, b * rhs.e + d * rhs.f + f};
    }

    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }

    // No singularity check: a degenerate transform yields non-finite coefficients.
    constexpr Affine inverse() const {
        const double inv_det = 1.0 / (a * d - b * c);
        const double ia = d * inv_det, ib = -b * inv_det, ic = -c * inv_det, id = a * inv_det;
        return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
    }

    bool operator==(const Affine&) const = default;
};

}  // namespace zal::core::geometry
