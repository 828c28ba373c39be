// The pre-order walk over a laid-out tree, with transforms, clips and opacity.
#include "engine_render/scene/visit.h"

#include <variant>
#include <vector>

namespace zal::render {

using core::geometry::Affine;
using core::geometry::Rect;

// Scroll views and virtual lists count as clipping even when paint.clip_children is false, so
// their children are always cut to their bounds.
bool clips_children(const core::Node& node) {
    return node.paint.clip_children || std::holds_alternative<core::ScrollViewKind>(node.kind) ||
           std::holds_alternative<core::VirtualListKind>(node.kind);
}

void visit(const core::Tree& tree, core::NodeId id, const Affine& parent_world, const Rect& clip,
           core::NodeId parent, std::size_t child_index, double parent_opacity, Visitor& visitor) {
    const core::Node* node = tree.get(id);
    if (!node || !node->visible) {
        return;
    }
    const core::layout::LayoutBox box = node->layout.rounded;
    const double width = box.width;
    const double height = box.height;
    // The node's own paint transform is applied innermost, after the box offset, and it receives
    // the rounded box size.
    const Affine world = parent_world * Affine::translate(box.x, box.y) *
                         node->paint.local_transform(width, height);
    const Rect bounds = world.transform_rect_bbox({0.0, 0.0, width, height});
    if (bounds.x0 > clip.x1 || bounds.x1 < clip.x0 || bounds.y0 > clip.y1 || bounds.y1 < clip.y0) {
        return;
    }
    // Opacity is checked only after the bounds test, and a zero or negative value drops the whole
    // subtree.
    const double own_opacity = node->paint.opacity.current();
    if (own_opacity <= 0.0) {
        return;
    }
    // The context carries the accumulated opacity, which becomes the children's parent_opacity: a
    // parent at 0.5 and a node at 0.4 give 0.2.
    const VisitContext context{id,     *node, world, width, height, bounds, clip,
                               parent_opacity * own_opacity, parent, child_index};
    if (!visitor.enter(context)) {
        return;
    }
    // The clip only ever narrows. Bounds are the axis-aligned box of the transformed node, so a
    // rotated node clips its children to that box rather than to its outline.
    const Rect child_clip = clips_children(*node) ? clip.intersected(bounds) : clip;
    std::vector<core::NodeId> scratch;
    const auto children = tree.children_in_paint_order(id, scratch);
    for (std::size_t i = 0; i < children.size(); ++i) {
        visit(tree, children[i], world, child_clip, id, i, context.opacity, visitor);
    }
    // leave runs after every child, and only for nodes whose enter returned true.
    visitor.leave(context);
}

}  // namespace zal::render
