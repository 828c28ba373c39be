// How a path outline is stroked: width, joins, caps and miter limit.
#pragma once

#include <cstdint>

namespace zal::render {

enum class LineJoin : std::uint8_t { miter, round, bevel };
enum class LineCap : std::uint8_t { butt, round, square };

struct StrokeStyle {
    double width = 1.0;
    LineJoin join = LineJoin::round;
    LineCap cap = LineCap::round;
    double miter_limit = 4.0;
};

}  // namespace zal::render
