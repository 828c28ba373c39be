// Rectangles and rounded rectangles as Bézier paths, and the control-point bounds of a path.
#pragma once

#include "engine_core/geometry/path_data.h"
#include "engine_core/geometry/rect.h"

namespace zal::core::geometry {

// Corner radii in clockwise order from the top-left corner.
struct RoundedRectRadii {
    double top_left = 0.0;
    double top_right = 0.0;
    double bottom_right = 0.0;
    double bottom_left = 0.0;

    static RoundedRectRadii uniform(double r) { return {r, r, r, r}; }
    bool operator==(const RoundedRectRadii&) const = default;
};

// Closed rectangle: move, line, line, line, close (corners x0y0, x1y0, x1y1, x0y1).
void add_rect(PathData& path, const Rect& rect);
// Rectangle normalised, each radius |r| limited to half the smaller side (a NaN radius is
// 0), corners as circular cubic arcs, clockwise from the top-left; a plain rectangle when
// every radius is 0.
void add_rounded_rect(PathData& path, const Rect& rect, const RoundedRectRadii& radii);

PathData rect_path(const Rect& rect);
PathData rounded_rect_path(const Rect& rect, const RoundedRectRadii& radii);

// Box of all end and control points: contains the curves, may be larger than they are.
Rect control_box(const PathData& path);

}  // namespace zal::core::geometry
