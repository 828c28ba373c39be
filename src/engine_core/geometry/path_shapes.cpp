// Building rectangle and rounded-rectangle paths; control-point bounds.
#include "engine_core/geometry/path_shapes.h"

#include <algorithm>
#include <cmath>

namespace zal::core::geometry {

namespace {

// Control-point distance of a cubic quarter circle of unit radius.
constexpr double kQuarterArc = 0.5522847498307936;

}  // namespace

// Appends to whatever the path already holds; the rectangle is not normalised, so swapped corners
// reverse the drawing direction.
void add_rect(PathData& path, const Rect& r) {
    path.elements.insert(path.elements.end(), {MoveTo{{r.x0, r.y0}}, LineTo{{r.x1, r.y0}},
                                               LineTo{{r.x1, r.y1}}, LineTo{{r.x0, r.y1}}, ClosePath{}});
}

void add_rounded_rect(PathData& path, const Rect& rect, const RoundedRectRadii& radii) {
    const Rect r = rect.normalized();
    const double limit = std::min(r.width(), r.height()) * 0.5;
    // abs makes a negative radius count like a positive one, and a NaN fails the > 0 test and
    // becomes 0. Example: a 100 x 40 rect with radius 30 gives limit 20, so that corner gets 20.
    const auto clamp = [limit](double radius) {
        const double magnitude = std::abs(radius);
        return magnitude > 0.0 ? std::min(magnitude, limit) : 0.0;
    };
    const double tl = clamp(radii.top_left);
    const double tr = clamp(radii.top_right);
    const double br = clamp(radii.bottom_right);
    const double bl = clamp(radii.bottom_left);
    // All-zero radii, including all-NaN ones, produce add_rect's five elements on the normalised
    // rect.
    if (tl == 0.0 && tr == 0.0 && br == 0.0 && bl == 0.0) {
        add_rect(path, r);
        return;
    }
    const double k = kQuarterArc;
    auto& out = path.elements;
    // Starts just after the top-left corner and walks x0y0, x1y0, x1y1, x0y1; each corner cubic
    // puts its controls radius * (1 - k) from the corner along both edges. Lines are pushed even
    // when a radius equals half a side and they have zero length.
    out.push_back(MoveTo{{r.x0 + tl, r.y0}});
    out.push_back(LineTo{{r.x1 - tr, r.y0}});
    if (tr > 0.0) {
        out.push_back(CubicTo{{r.x1 - tr + tr * k, r.y0}, {r.x1, r.y0 + tr - tr * k}, {r.x1, r.y0 + tr}});
    }
    out.push_back(LineTo{{r.x1, r.y1 - br}});
    if (br > 0.0) {
        out.push_back(CubicTo{{r.x1, r.y1 - br + br * k}, {r.x1 - br + br * k, r.y1}, {r.x1 - br, r.y1}});
    }
    out.push_back(LineTo{{r.x0 + bl, r.y1}});
    if (bl > 0.0) {
        out.push_back(CubicTo{{r.x0 + bl - bl * k, r.y1}, {r.x0, r.y1 - bl + bl * k}, {r.x0, r.y1 - bl}});
    }
    out.push_back(LineTo{{r.x0, r.y0 + tl}});
    // The top-left arc ends at the MoveTo point, so the ClosePath adds no visible segment.
    if (tl > 0.0) {
        out.push_back(CubicTo{{r.x0, r.y0 + tl - tl * k}, {r.x0 + tl - tl * k, r.y0}, {r.x0 + tl, r.y0}});
    }
    out.push_back(ClosePath{});
}

PathData rect_path(const Rect& r) {
    PathData path;
    add_rect(path, r);
    return path;
}

PathData rounded_rect_path(const Rect& r, const RoundedRectRadii& radii) {
    PathData path;
    add_rounded_rect(path, r, radii);
    return path;
}

// The box starts from the first point found, not the origin; an empty path, or one of only
// ClosePath elements, returns the default all-zero Rect.
Rect control_box(const PathData& path) {
    bool any = false;
    Rect box;
    const auto include = [&](Point p) {
        box = any ? box.united({p.x, p.y, p.x, p.y}) : Rect{p.x, p.y, p.x, p.y};
        any = true;
    };
    for (const PathElement& element : path.elements) {
        std::visit(
            [&](const auto& el) {
                using El = std::decay_t<decltype(el)>;
                if constexpr (std::is_same_v<El, QuadTo>) {
                    include(el.control);
                } else if constexpr (std::is_same_v<El, CubicTo>) {
                    include(el.control1);
                    include(el.control2);
                }
                if constexpr (!std::is_same_v<El, ClosePath>) {
                    include(el.to);
                }
            },
            element);
    }
    return box;
}

}  // namespace zal::core::geometry
