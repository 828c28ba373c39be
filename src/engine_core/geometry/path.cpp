// Path building, rounded rectangles, bounds and transformation of Bézier paths.
#include "engine_core/geometry/path.h"

#include <algorithm>
#include <cmath>

namespace zal::core::geometry {

namespace {

// Control-point distance of a cubic quarter circle of unit radius.
constexpr double kQuarterArc = 0.5522847498307936;

}  // namespace

// The number of entries of `points` the verb uses; equality, control_box and transformed ignore
// the rest.
int BezElement::point_count() const {
    switch (verb) {
        case PathVerb::move_to:
        case PathVerb::line_to:
            return 1;
        case PathVerb::quad_to:
            return 2;
        case PathVerb::cubic_to:
            return 3;
        case PathVerb::close:
            return 0;
    }
    return 0;
}

bool operator==(const BezElement& lhs, const BezElement& rhs) {
    if (lhs.verb != rhs.verb) {
        return false;
    }
    // Unused trailing points take no part in the comparison.
    return std::equal(lhs.points, lhs.points + lhs.point_count(), rhs.points);
}

void BezPath::ensure_started(Point p) {
    // A drawing verb with no open subpath starts one at its own first point, so that segment
    // begins degenerate: line_to(p) yields move_to(p), line_to(p).
    if (!open_subpath_) {
        move_to(p);
    }
}

void BezPath::move_to(Point p) {
    elements_.push_back({PathVerb::move_to, {p}});
    open_subpath_ = true;
}

void BezPath::line_to(Point p) {
    ensure_started(p);
    elements_.push_back({PathVerb::line_to, {p}});
}

void BezPath::quad_to(Point control, Point end) {
    ensure_started(control);
    elements_.push_back({PathVerb::quad_to, {control, end}});
}

void BezPath::cubic_to(Point control1, Point control2, Point end) {
    ensure_started(control1);
    elements_.push_back({PathVerb::cubic_to, {control1, control2, end}});
}

void BezPath::close_path() {
    // Closing twice, or before any move, adds nothing.
    if (open_subpath_) {
        elements_.push_back({PathVerb::close, {}});
        open_subpath_ = false;
    }
}

void BezPath::add_rect(const Rect& r) {
    move_to({r.x0, r.y0});
    line_to({r.x1, r.y0});
    line_to({r.x1, r.y1});
    line_to({r.x0, r.y1});
    close_path();
}

void BezPath::add_rounded_rect(const Rect& rect, const RoundedRectRadii& radii) {
    const Rect r = rect.normalized();
    // Radii are taken by magnitude and capped at half the shorter side, so neighbouring corners
    // never overlap; a 100×40 rectangle with radius 30 gets 20.
    const double limit = std::min(r.width(), r.height()) * 0.5;
    const auto clamp = [limit](double radius) {
        const double magnitude = std::abs(radius);
        // Zero gives 0, and so does NaN, whose comparison fails: a square corner.
        return magnitude > 0.0 ? std::min(magnitude, limit) : 0.0;
    };
    const double tl = clamp(radii.top_left);
    const double tr = clamp(radii.top_right);
    const double br = clamp(radii.bottom_right);
    const double bl = clamp(radii.bottom_left);
    // All corners square: a plain rectangle.
    if (tl == 0.0 && tr == 0.0 && br == 0.0 && bl == 0.0) {
        add_rect(r);
        return;
    }
    const double k = kQuarterArc;
    // Goes along the top edge, then right, bottom and left, each corner a cubic quarter arc whose
    // controls lie k·r from its two tangent points toward the corner; a zero-radius corner is just
    // the line meeting it.
    move_to({r.x0 + tl, r.y0});
    line_to({r.x1 - tr, r.y0});
    if (tr > 0.0) {
        cubic_to({r.x1 - tr + tr * k, r.y0}, {r.x1, r.y0 + tr - tr * k}, {r.x1, r.y0 + tr});
    }
    line_to({r.x1, r.y1 - br});
    if (br > 0.0) {
        cubic_to({r.x1, r.y1 - br + br * k}, {r.x1 - br + br * k, r.y1}, {r.x1 - br, r.y1});
    }
    line_to({r.x0 + bl, r.y1});
    if (bl > 0.0) {
        cubic_to({r.x0 + bl - bl * k, r.y1}, {r.x0, r.y1 - bl + bl * k}, {r.x0, r.y1 - bl});
    }
    line_to({r.x0, r.y0 + tl});
    if (tl > 0.0) {
        cubic_to({r.x0, r.y0 + tl - tl * k}, {r.x0 + tl - tl * k, r.y0}, {r.x0 + tl, r.y0});
    }
    close_path();
}

BezPath BezPath::rect(const Rect& r) {
    BezPath path;
    path.add_rect(r);
    return path;
}

BezPath BezPath::rounded_rect(const Rect& r, const RoundedRectRadii& radii) {
    BezPath path;
    path.add_rounded_rect(r, radii);
    return path;
}

// The bounds of every point, control points included, so the box can exceed the curve; an empty
// path gives a default Rect.
Rect BezPath::control_box() const {
    bool any = false;
    Rect box;
    for (const BezElement& el : elements_) {
        for (int i = 0; i < el.point_count(); ++i) {
            const Point p = el.points[i];
            box = any ? box.united({p.x, p.y, p.x, p.y}) : Rect{p.x, p.y, p.x, p.y};
            any = true;
        }
    }
    return box;
}

BezPath BezPath::transformed(const Affine& transform) const {
    // Maps every point, controls included; a Bézier mapped this way under an affine transform is
    // exactly the transformed curve.
    BezPath out = *this;
    for (BezElement& el : out.elements_) {
        for (int i = 0; i < el.point_count(); ++i) {
            el.points[i] = transform.apply(el.points[i]);
        }
    }
    return out;
}

}  // namespace zal::core::geometry
