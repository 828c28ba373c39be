// Painted extent of a node: box, shadow reach, transform, margin and clip.
#include "engine_render/scene/painted_rect.h"

#include <algorithm>
#include <variant>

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
    Rect r = context.world.transform_rect_bbox(local);
    // A single-line field draws its text unclipped, scrolled sideways: it may reach
    // anywhere across its clip.
    if (const auto* input = std::get_if<core::TextInputKind>(&context.node.kind);
        input && !input->field.multiline) {
        r.x0 = std::min(r.x0, context.clip.x0);
        r.x1 = std::max(r.x1, context.clip.x1);
        r.y0 = std::min(r.y0, context.bounds.y0);
        r.y1 = std::max(r.y1, context.bounds.y1);
    }
    return Rect{r.x0 - 2.0, r.y0 - 2.0, r.x1 + 2.0, r.y1 + 2.0}.intersected(context.clip);
}

}  // namespace zal::render
