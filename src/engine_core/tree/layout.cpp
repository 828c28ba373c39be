// Geometry of the laid-out tree: computed boxes and the transforms between a node's local
// space and window space.
#include "engine_core/log.h"
#include "engine_core/tree/tree.h"

namespace zal::core {

layout::LayoutBox Tree::layout(NodeId id) const {
    const Node* node = get(id);
    if (!node) log::internal_fault("layout: NodeId not found in this Tree");
    return node->layout_box;
}

geometry::Affine Tree::composed_transform(NodeId id) const {
    // Collected bottom-up, composed top-down.
    std::vector<const Node*> chain;
    for (const Node* node = get(id); node; node = node->parent ? get(*node->parent) : nullptr) {
        chain.push_back(node);
    }
    geometry::Affine transform;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const layout::LayoutBox& box = (*it)->layout_box;
        transform = transform * geometry::Affine::translate(box.x, box.y) *
                    (*it)->paint.local_transform(box.width, box.height);
    }
    return transform;
}

geometry::Point Tree::absolute_position(NodeId id) const { return composed_transform(id).apply({0.0, 0.0}); }

geometry::Point Tree::local_to_window(NodeId id, geometry::Point local) const {
    return composed_transform(id).apply(local);
}

geometry::Point Tree::window_to_local(NodeId id, geometry::Point window) const {
    return composed_transform(id).inverse().apply(window);
}

}  // namespace zal::core
