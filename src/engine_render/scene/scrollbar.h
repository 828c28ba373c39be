// Scrollbar thumbs of scroll views: where the thumb sits, and how it is painted.
#pragma once

#include <optional>

#include "engine_core/geometry/affine.h"
#include "engine_core/geometry/rect.h"
#include "engine_render/canvas.h"
#include "engine_render/color.h"

namespace zal::render {

// Thumb colour when a scroll view sets none (202, 196, 208, 140).
inline constexpr Color kDefaultThumbColor{202.0f / 255.0f, 196.0f / 255.0f, 208.0f / 255.0f,
                                          140.0f / 255.0f};

struct ScrollThumbInput {
    double width = 0.0;           // the scroll view's box
    double height = 0.0;
    bool horizontal = false;      // the scroll axis
    double content_extent = 0.0;  // the content child's laid-out extent on that axis
    double scroll_offset = 0.0;
    double thickness = 4.0;       // scrollbar width
};

// The thumb rectangle in the scroll view's coordinates, or none when everything fits or
// the track is too short. The track leaves 2 pixels at each end; the thumb is at least
// 32 long unless the track is shorter.
std::optional<core::geometry::Rect> scroll_view_thumb(const ScrollThumbInput& in);

// Fills a thumb (x, y, width, height) under the node's world transform, its ends rounded
// with radius min(half the smaller side, 2).
void fill_scrollbar_thumb(Canvas& canvas, const Color& color,
                          const core::geometry::Affine& world, double x, double y,
                          double width, double height);

}  // namespace zal::render
