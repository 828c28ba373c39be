// Scrollbar thumb painting.
#include "engine_render/scene/scrollbar.h"

#include <algorithm>

#include "engine_core/geometry/path_shapes.h"

namespace zal::render {

using core::geometry::Rect;

void fill_scrollbar_thumb(Canvas& canvas, const Color& color, const core::geometry::Affine& world,
                          double x, double y, double width, double height) {
    // Normalising lets a negative width or height still describe the same rectangle.
    const Rect rect = Rect{x, y, x + width, y + height}.normalized();
    // Half the shorter side, capped at 2: a 6 × 40 thumb gets radius 2 and a 3 × 40 thumb 1.5.
    const double radius = std::min(std::min(rect.width(), rect.height()) * 0.5, 2.0);
    // The canvas keeps this transform after the call.
    canvas.set_transform(world);
    canvas.fill(core::geometry::rounded_rect_path(rect, core::geometry::RoundedRectRadii::uniform(radius)),
                color);
}

}  // namespace zal::render
