// Separable evaluation of the Gaussian-blurred rounded rectangle.
#include "engine_render/shadow/blurred_rounded_rect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace zal::render {

namespace {

// Gaussian mass below `offset` for the shape's standard deviation.
struct GaussianCdf {
    double inv_scale;  // 1 / (σ·√2)
    double operator()(double offset) const { return 0.5 * std::erfc(-offset * inv_scale); }
};

// Mass of the interval [a, b] seen from each point: cdf(p − a) − cdf(p − b).
void interval_mass(const GaussianCdf& cdf, std::span<const double> points, double a, double b,
                   float* out) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        out[i] = static_cast<float>(cdf(points[i] - a) - cdf(points[i] - b));
    }
}

// Slabs per pixel of corner arc length: thin enough that one row interval stands for the
// slab even when the blur is too small to smooth the difference out.
double slabs_per_pixel(double std_dev) { return std::clamp(std::ceil(4.0 / std_dev), 2.0, 16.0); }

// Mean of sqrt(r² − t²) for t in [t0, t1]: the arc's mean horizontal reach over a slab.
double mean_arc_width(double r, double t0, double t1) {
    const auto antiderivative = [r](double t) {
        const double c = std::clamp(t / r, -1.0, 1.0);
        return 0.5 * (t * std::sqrt(std::max(r * r - t * t, 0.0)) + r * r * std::asin(c));
    };
    return (antiderivative(t1) - antiderivative(t0)) / (t1 - t0);
}

}  // namespace

std::vector<float> blurred_rounded_rect_intensity(const BlurredRoundedRect& shape,
                                                  std::span<const double> xs,
                                                  std::span<const double> ys) {
    const std::size_t cols = xs.size();
    std::vector<float> out(cols * ys.size(), 0.0f);
    const double w = shape.width;
    const double h = shape.height;
    if (!(w > 0.0 && h > 0.0 && shape.std_dev > 0.0)) {
        return out;
    }
    const double r = std::clamp(shape.radius, 0.0, std::min(w, h) * 0.5);
    const GaussianCdf cdf{1.0 / (shape.std_dev * std::sqrt(2.0))};

    // Middle band: full-width rows between the corner bands.
    std::vector<float> middle_columns(cols);
    interval_mass(cdf, xs, 0.0, w, middle_columns.data());
    std::vector<float> middle_rows(ys.size());
    interval_mass(cdf, ys, r, h - r, middle_rows.data());

    // Corner bands: the slabs cut the corner arc into equal angles, so they are thinnest
    // where the arc runs flat and no slab's edge travels far along the arc. The bottom
    // band's mirror slab has the same row interval, so both share one column profile.
    const double quarter_arc = 0.5 * std::numbers::pi * r;
    const int slabs = r > 0.0
        ? std::max(1, static_cast<int>(std::ceil(quarter_arc * slabs_per_pixel(shape.std_dev))))
        : 0;
    const auto band_depth = [&](int k) {  // depth into the band of slab edge k
        return r * (1.0 - std::cos(0.5 * std::numbers::pi * k / slabs));
    };
    std::vector<float> slab_columns(static_cast<std::size_t>(slabs) * cols);
    std::vector<float> slab_rows(static_cast<std::size_t>(slabs) * ys.size());
    std::vector<float> bottom_rows(ys.size());
    for (int k = 0; k < slabs; ++k) {
        const double top = band_depth(k);
        const double bottom = k + 1 == slabs ? r : band_depth(k + 1);
        if (!(bottom > top)) {
            continue;
        }
        // The slab's row interval has the slab's exact mean width, so its area is exact.
        const double inset = r - mean_arc_width(r, r - bottom, r - top);
        interval_mass(cdf, xs, inset, w - inset, &slab_columns[k * cols]);
        float* rows = &slab_rows[k * ys.size()];
        interval_mass(cdf, ys, top, bottom, rows);
        interval_mass(cdf, ys, h - bottom, h - top, bottom_rows.data());
        for (std::size_t j = 0; j < ys.size(); ++j) {
            rows[j] += bottom_rows[j];
        }
    }

    // Slabs whose weight for a row is below this cannot change an 8-bit result.
    constexpr float kNegligible = 1e-6f;
    for (std::size_t j = 0; j < ys.size(); ++j) {
        float* row = &out[j * cols];
        const float middle_weight = middle_rows[j];
        for (std::size_t i = 0; i < cols; ++i) {
            row[i] = middle_columns[i] * middle_weight;
        }
        for (int k = 0; k < slabs; ++k) {
            const float weight = slab_rows[k * ys.size() + j];
            if (weight < kNegligible) {
                continue;
            }
            const float* profile = &slab_columns[k * cols];
            for (std::size_t i = 0; i < cols; ++i) {
                row[i] += weight * profile[i];
            }
        }
        for (std::size_t i = 0; i < cols; ++i) {
            row[i] = std::clamp(row[i], 0.0f, 1.0f);
        }
    }
    return out;
}

}  // namespace zal::render
