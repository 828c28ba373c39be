// Scroll-view thumb geometry and painting.
#include "engine_render/scene/scrollbar.h"

#include <algorithm>

#include "engine_core/geometry/path_shapes.h"

namespace zal::render {

using core::geometry::Rect;

std::optional<Rect> scroll_view_thumb(const ScrollThumbInput& in) {
    const double viewport = in.horizontal ? in.width : in.height;
    const double content = in.content_extent;
    if (viewport >= content) {
        return std::nullopt;
    }
    const double track = viewport - 4.0;
    if (track <= 0.0) {
        return std::nullopt;
    }
    const double length = content <= 0.0 ? track : std::min(std::max(track * viewport / content, 32.0), track);
    const double max_scroll = std::max(content - viewport, 0.0);
    const double ratio = max_scroll > 0.0 ? in.scroll_offset / max_scroll : 0.0;
    const double position = ratio * (track - length) + 2.0;
    const double t = in.thickness;
    if (in.horizontal) {
        return Rect{position, in.height - t - 2.0, position + length, in.height - 2.0};
    }
    return Rect{in.width - t - 2.0, position, in.width - 2.0, position + length};
}

void fill_scrollbar_thumb(Canvas& canvas, const Color& color, const core::geometry::Affine& world,
                          double x, double y, double width, double height) {
    const Rect rect = Rect{x, y, x + width, y + height}.normalized();
    const double radius = std::min(std::min(rect.width(), rect.height()) * 0.5, 2.0);
    canvas.set_transform(world);
    canvas.fill(core::geometry::rounded_rect_path(rect, core::geometry::RoundedRectRadii::uniform(radius)),
                color);
}

}  // namespace zal::render
