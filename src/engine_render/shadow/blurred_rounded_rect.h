// Intensity of a rounded rectangle convolved with a 2-D Gaussian, as a box shadow is.
#pragma once

#include <span>
#include <vector>

namespace zal::render {

// The rounded rectangle (0, 0)–(width, height) with one corner radius (limited to half
// the smaller side), blurred by a Gaussian of standard deviation std_dev > 0.
struct BlurredRoundedRect {
    double width = 0.0;
    double height = 0.0;
    double radius = 0.0;
    double std_dev = 1.0;
};

// Intensity in 0–1 at every point (xs[i], ys[j]) in the rectangle's coordinates, as rows:
// result[j * xs.size() + i].
//
// The horizontal convolution of each row of the shape is exact (the row is one interval,
// so it is a difference of two error functions). Vertically, the straight middle band is
// exact as well, and the two bands of height `radius` holding the corners are summed over
// thin horizontal slabs of exact area, each weighted by its exact Gaussian mass.
std::vector<float> blurred_rounded_rect_intensity(const BlurredRoundedRect& shape,
                                                  std::span<const double> xs,
                                                  std::span<const double> ys);

}  // namespace zal::render
