// Scrollbar thumb geometry, shared by input (thumb grabs and drags) and painting.
#pragma once

#include <optional>

#include "engine_core/geometry/rect.h"

namespace zal::core {

// Where a thumb sits along its track, measured from the viewport's start.
struct ThumbGeometry {
    double track = 0.0;     // the viewport less 2 pixels at each end
    double length = 0.0;
    double position = 0.0;
};

// The thumb of a `viewport`-long view onto `content`, scrolled by `offset`: none when the
// content fits or the track is too short. The thumb is at least 32 long unless the track is
// shorter.
std::optional<ThumbGeometry> scrollbar_thumb(double viewport, double content, double offset);

struct ScrollThumbInput {
    double width = 0.0;           // the scroll view's box
    double height = 0.0;
    bool horizontal = false;      // the scroll axis
    double content_extent = 0.0;  // the content child's laid-out extent on that axis
    double scroll_offset = 0.0;
    double thickness = 4.0;       // scrollbar width
};

// A scroll view's thumb rectangle in its own coordinates, 2 pixels in from the far edge.
std::optional<geometry::Rect> scroll_view_thumb(const ScrollThumbInput& in);

// A virtual list's thumb rectangle in its own coordinates: 4 wide, 2 in from the right edge.
std::optional<geometry::Rect> virtual_list_thumb(double width, const std::optional<ThumbGeometry>& thumb);

}  // namespace zal::core
