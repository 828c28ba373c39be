// Easing: the cubic Bézier is solved for its parameter by Newton's method, falling back to
// bisection where the slope is too flat for Newton to be trusted.
#include "engine_core/animation/animation.h"

#include <algorithm>
#include <cmath>

namespace zal::core {
namespace {

// One coordinate of the Bézier from 0 to 1 with inner control values c1 and c2, in the
// polynomial form a s^3 + b s^2 + c s.
struct BezierAxis {
    double a, b, c;
    BezierAxis(double c1, double c2) : a(1.0 + 3.0 * c1 - 3.0 * c2), b(3.0 * c2 - 6.0 * c1), c(3.0 * c1) {}
    double at(double s) const { return ((a * s + b) * s + c) * s; }
    double slope(double s) const { return (3.0 * a * s + 2.0 * b) * s + c; }
};

// The parameter s where x(s) = t; x is monotonic on 0..1.
double solve_parameter(const BezierAxis& x, double t) {
    constexpr double tolerance = 1e-12;
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = x.at(s) - t;
        if (std::abs(error) < tolerance) return s;
        const double slope = x.slope(s);
        if (std::abs(slope) < 1e-6) break;
        s -= error / slope;
        if (s < 0.0 || s > 1.0) break;
    }
    double lo = 0.0, hi = 1.0;
    s = t;
    for (int i = 0; i < 64 && hi - lo > 1e-15; ++i) {
        const double value = x.at(s);
        if (std::abs(value - t) < tolerance) return s;
        (value < t ? lo : hi) = s;
        s = 0.5 * (lo + hi);
    }
    return s;
}

}  // namespace

double MotionCurve::ease(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (linear_) return t;
    const BezierAxis x(x1_, x2_), y(y1_, y2_);
    return y.at(solve_parameter(x, t));
}

}  // namespace zal::core
