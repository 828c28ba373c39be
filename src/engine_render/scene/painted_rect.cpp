// Painted extent of a node: box, shadow reach, transform, margin and clip.
#include "engine_render/scene/painted_rect.h"

namespace zal::render {

using core::geometry::Rect;

Rect painted_rect(const VisitContext& context) {
    Rect local{0.0, 0.0, context.width, context.height};
    for (const core::Shadow& shadow : context.node.paint.shadows.current()) {
        if (!(shadow.color.a > 0.0f)) {
            continue;
        }
        const double e = shadow.spread + 2.0 * shadow.blur;
        local = local.united({shadow.offset_x - e, shadow.offset_y - e,
                              context.width + shadow.offset_x + e, context.height + shadow.offset_y + e});
    }
    const Rect r = context.world.transform_rect_bbox(local);
    return Rect{r.x0 - 2.0, r.y0 - 2.0, r.x1 + 2.0, r.y1 + 2.0}.intersected(context.clip);
}

}  // namespace zal::render
