// Scrollbar thumb geometry.
#include "engine_core/kinds/scroll_thumb.h"

#include <algorithm>

namespace zal::core {

// The negated test also rejects NaN input. The track is the viewport less 4, and the thumb's
// length is in proportion to viewport over content, between 32 and the track. For example,
// viewport 100, content 400 and offset 150 give track 96 and length 32 (24 raised to 32). The
// ratio is 150/300 = 0.5, so the position is 0.5·64+2 = 34.
std::optional<ThumbGeometry> scrollbar_thumb(double viewport, double content, double offset) {
    if (!(content > viewport)) return std::nullopt;
    const double track = viewport - 4.0;
    if (track <= 0.0) return std::nullopt;
    const double length = content <= 0.0 ? track : std::min(std::max(track * viewport / content, 32.0), track);
    const double max_offset = std::max(content - viewport, 0.0);
    const double ratio = max_offset > 0.0 ? offset / max_offset : 0.0;
    return ThumbGeometry{track, length, ratio * (track - length) + 2.0};
}

std::optional<geometry::Rect> scroll_view_thumb(const ScrollThumbInput& in) {
    const double viewport = in.horizontal ? in.width : in.height;
    const std::optional<ThumbGeometry> thumb = scrollbar_thumb(viewport, in.content_extent, in.scroll_offset);
    if (!thumb) return std::nullopt;
    const double start = thumb->position, end = thumb->position + thumb->length;
    const double t = in.thickness;
    // A horizontal thumb runs along the bottom edge, and a vertical one along the right edge. Both
    // sit `thickness` deep and 2 in from that edge.
    if (in.horizontal) return geometry::Rect{start, in.height - t - 2.0, end, in.height - 2.0};
    return geometry::Rect{in.width - t - 2.0, start, in.width - 2.0, end};
}

std::optional<geometry::Rect> virtual_list_thumb(double width, const std::optional<ThumbGeometry>& thumb) {
    if (!thumb) return std::nullopt;
    // The 4-pixel width is fixed here rather than taken from any thickness setting.
    return geometry::Rect{width - 6.0, thumb->position, width - 2.0, thumb->position + thumb->length};
}

}  // namespace zal::core
