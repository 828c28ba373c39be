// Splitting a blurred rectangle's pixel span into edge pieces and a constant middle, so a
// shadow's mask only stores its edges however large the shadow is.
#pragma once

#include <vector>

namespace zal::render {

// A run of target pixels drawn from a run of mask samples; a one-sample middle segment
// is stretched over all its pixels.
struct AxisSegment {
    int pixel_start = 0;  // relative to the plan's origin pixel
    int pixel_count = 0;
    int sample_start = 0;
    int sample_count = 0;
};

struct AxisPlan {
    // Centre of each sampled pixel, relative to the shape's start edge.
    std::vector<double> samples;
    // One segment, or head, one-sample middle and tail.
    std::vector<AxisSegment> segments;
};

// How far past its shape a Gaussian blur of this deviation is still visible in 8 bits.
double shadow_reach(double std_dev);

// Plan for the shape's span [start, start + length] on a pixel grid with pixel 0 at
// `origin_pixel` (plan pixel p is grid pixel origin_pixel + p), covering every pixel the
// blur reaches. With `split`, pixels farther than radius + reach from both ends, whose
// value cannot differ, are sampled once.
AxisPlan plan_shadow_axis(double start, double length, double radius, double std_dev,
                          int origin_pixel, bool split);

}  // namespace zal::render
