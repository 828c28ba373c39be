// Bézier paths: sub-paths of lines, quadratic and cubic segments, and rounded rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine_core/geometry/affine.h"
#include "engine_core/geometry/rect.h"

namespace zal::core::geometry {

enum class PathVerb : std::uint8_t { move_to, line_to, quad_to, cubic_to, close };

// One element; only the first 1 (move/line), 2 (quad) or 3 (cubic) points are meaningful.
struct BezElement {
    PathVerb verb = PathVerb::move_to;
    Point points[3] = {};

    int point_count() const;
    friend bool operator==(const BezElement&, const BezElement&);
};

// Corner radii in clockwise order from the top-left corner.
struct RoundedRectRadii {
    double top_left = 0.0;
    double top_right = 0.0;
    double bottom_right = 0.0;
    double bottom_left = 0.0;

    static RoundedRectRadii uniform(double r) { return {r, r, r, r}; }
    friend bool operator==(const RoundedRectRadii&, const RoundedRectRadii&) = default;
};

class BezPath {
public:
    void move_to(Point p);
    // A segment without a preceding move_to starts its sub-path at its own first point.
    void line_to(Point p);
    void quad_to(Point control, Point end);
    void cubic_to(Point control1, Point control2, Point end);
    void close_path();

    // Closed rectangle: move, line, line, line, close (corner order x0y0, x1y0, x1y1, x0y1).
    void add_rect(const Rect& rect);
    // Rectangle normalised, each radius |r| limited to half the smaller side (a NaN radius
    // is 0), corners as circular cubic arcs, clockwise from the top-left; a plain
    // rectangle when all radii are 0.
    void add_rounded_rect(const Rect& rect, const RoundedRectRadii& radii);

    static BezPath rect(const Rect& rect);
    static BezPath rounded_rect(const Rect& rect, const RoundedRectRadii& radii);

    const std::vector<BezElement>& elements() const { return elements_; }
    bool empty() const { return elements_.empty(); }
    // Box of all end and control points: contains the curve, may be larger than it.
    Rect control_box() const;
    BezPath transformed(const Affine& transform) const;

    friend bool operator==(const BezPath&, const BezPath&) = default;

private:
    void ensure_started(Point p);

    std::vector<BezElement> elements_;
    bool open_subpath_ = false;
};

}  // namespace zal::core::geometry
