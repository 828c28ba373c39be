// PathData: a Bézier path of move, line, quadratic, cubic and close elements, and its SVG
// path data text form in both directions.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine_core/geometry/affine.h"

namespace zal::core::geometry {

struct MoveTo {
    Point to;
    bool operator==(const MoveTo&) const = default;
};
struct LineTo {
    Point to;
    bool operator==(const LineTo&) const = default;
};
struct QuadTo {
    Point control, to;
    bool operator==(const QuadTo&) const = default;
};
struct CubicTo {
    Point control1, control2, to;
    bool operator==(const CubicTo&) const = default;
};
struct ClosePath {
    bool operator==(const ClosePath&) const = default;
};

using PathElement = std::variant<MoveTo, LineTo, QuadTo, CubicTo, ClosePath>;

// A parse result: the path, or the reason the text is not SVG path data.
struct PathParse;

struct PathData {
    std::vector<PathElement> elements;

    // SVG 1.1 path data, every command resolved into absolute move, line, quadratic and
    // cubic elements (arcs become cubics within 0.1).
    static PathParse from_svg(std::string_view text);
    // "M{},{}", "L{},{}", "Q{},{} {},{}", "C{},{} {},{} {},{}", "Z" joined by spaces, each
    // number in its shortest round-tripping decimal form without an exponent.
    std::string to_svg() const;

    bool operator==(const PathData&) const = default;
};

struct PathParse {
    PathData path;
    std::string error;  // empty when the text parsed
    bool ok() const { return error.empty(); }
};

}  // namespace zal::core::geometry
