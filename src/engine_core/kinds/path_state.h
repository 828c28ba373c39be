// The state of `path` nodes: animated path data, the view box it is fitted through, and the
// animated trim fractions.
#pragma once

#include <optional>
#include <vector>

#include "engine_core/animation/animation.h"
#include "engine_core/geometry/path_data.h"

namespace zal::core {

struct ViewBox {
    double min_x = 0.0, min_y = 0.0, width = 0.0, height = 0.0;
    double max_x() const { return min_x + width; }
    double max_y() const { return min_y + height; }
    bool operator==(const ViewBox&) const = default;
};

struct PathState {
    std::optional<ViewBox> view_box;
    Animated<geometry::PathData> data;
    Animated<double> trim_start{0.0};
    Animated<double> trim_end{1.0};

    // Advances the trim animations to `now`.
    TickOutcome tick(Instant now, std::vector<CompletionHandle>& completions);
};

struct PathKind {
    PathState path;
};

}  // namespace zal::core
