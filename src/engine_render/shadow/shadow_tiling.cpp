// Axis plans for shadow masks: which pixel centres are sampled and how they are stretched.
#include "engine_render/shadow/shadow_tiling.h"

#include <cmath>

namespace zal::render {

double shadow_reach(double std_dev) {
    // Beyond 3σ the Gaussian tail is below 0.14%, under half an 8-bit step; one more pixel
    // covers the shape's own anti-aliased edge.
    return 3.0 * std_dev + 1.0;
}

AxisPlan plan_shadow_axis(double start, double length, double radius, double std_dev,
                          int origin_pixel, bool split) {
    const double reach = shadow_reach(std_dev);
    const int first = static_cast<int>(std::floor(start - reach)) - origin_pixel;
    const int end = static_cast<int>(std::ceil(start + length + reach)) - origin_pixel;
    const auto centre = [&](int p) { return origin_pixel + p + 0.5 - start; };

    // Pixels whose centre is at least radius + reach inside both ends see the same value.
    const double flat = radius + reach;
    const int middle_first = static_cast<int>(std::ceil(start + flat - 0.5)) - origin_pixel;
    const int middle_last = static_cast<int>(std::floor(start + length - flat - 0.5)) - origin_pixel;

    AxisPlan plan;
    const auto add_run = [&](int from, int to) {
        plan.segments.push_back({from, to - from, static_cast<int>(plan.samples.size()), to - from});
        for (int p = from; p < to; ++p) {
            plan.samples.push_back(centre(p));
        }
    };
    if (split && middle_last - middle_first >= 1) {
        add_run(first, middle_first);
        plan.segments.push_back({middle_first, middle_last - middle_first + 1,
                                 static_cast<int>(plan.samples.size()), 1});
        plan.samples.push_back(centre(middle_first));
        add_run(middle_last + 1, end);
    } else {
        add_run(first, end);
    }
    return plan;
}

}  // namespace zal::render
