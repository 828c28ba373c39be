// Axis-aligned rectangle given by its two corners, shared by geometry, layout and rendering.
#pragma once

#include <algorithm>

namespace zal::core::geometry {

struct Point {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    bool is_empty() const { return !(x1 > x0 && y1 > y0); }

    // The same area with x0 <= x1 and y0 <= y1.
    Rect normalized() const {
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }

    Rect united(const Rect& other) const {
        return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
                std::max(y1, other.y1)};
    }

    // Never inverted: an empty intersection keeps x1 >= x0 and y1 >= y0.
    Rect intersected(const Rect& other) const {
        const double nx0 = std::max(x0, other.x0);
        const double ny0 = std::max(y0, other.y0);
        return {nx0, ny0, std::max(std::min(x1, other.x1), nx0),
                std::max(std::min(y1, other.y1), ny0)};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace zal::core::geometry
