// Clearing the repainted region and painting the tree's scene into it.
#include "engine_render/cairo/cairo_tree_frame.h"

#include <algorithm>

#include "engine_render/cairo/cairo_frame.h"
#include "engine_render/scene/painter.h"

namespace zal::render {

bool render_tree_frame(CairoRenderer& renderer, PixelView target, const core::Tree& tree,
                       core::NodeId root, std::optional<std::span<const core::geometry::Rect>> damage,
                       GeometryCache& geometry, text::TextRenderer& text) {
    // Without damage the whole target is cleared and painted; otherwise only the listed rectangles
    // are.
    const RenderRegion region = damage ? RenderRegion::rects(*damage) : RenderRegion::whole();
    CairoFrame frame(renderer, target, region);
    // Clamps before narrowing to 16 bits, so a negative side becomes 0 and an oversized one
    // becomes kMaxSide instead of wrapping.
    const auto side = [](int pixels) {
        return static_cast<std::uint16_t>(std::clamp(pixels, 0, FrameBuffer::kMaxSide));
    };
    paint_scene(tree, root, side(target.width), side(target.height), damage, frame, geometry, text);
    // finish closes any open layers and writes the pixels out; its status is the frame's result,
    // and the destructor runs after it.
    return frame.finish();
}

}  // namespace zal::render
