// Layout of a window's tree through the flex and grid engine, and the geometry of the result:
// computed boxes and the transforms between a node's local space and window space.
#include <bit>

#include "engine_core/layout/engine.h"
#include "engine_core/support/log.h"
#include "engine_core/tree/tree.h"

namespace zal::core {

// The engine reads the arena directly: node handles are NodeIds, children lists are shared.
static_assert(sizeof(NodeId) == sizeof(layout::NodeRef) && alignof(NodeId) == alignof(layout::NodeRef));

namespace {

NodeId id_of(layout::NodeRef ref) { return NodeId{uint32_t(ref), uint32_t(ref >> 32)}; }

}  // namespace

class TreeLayoutHost final : public layout::LayoutHost {
public:
    explicit TreeLayoutHost(Tree& tree) : tree_(tree) {}

    std::span<const layout::NodeRef> children(layout::NodeRef ref) const override {
        const std::vector<NodeId>& ids = node(ref).children;
        // NodeId is {slot, version}; on little-endian machines its bytes are those of the
        // NodeRef `version << 32 | slot`.
        return {reinterpret_cast<const layout::NodeRef*>(ids.data()), ids.size()};
    }
    const layout::LayoutStyle& style(layout::NodeRef ref) const override { return node(ref).layout_style; }
    layout::LayoutNodeData& data(layout::NodeRef ref) override { return node(ref).layout; }
    std::optional<layout::NodeRef> parent(layout::NodeRef ref) const override {
        const auto& up = node(ref).parent;
        return up ? std::optional<layout::NodeRef>(up->bits()) : std::nullopt;
    }
    void rounded_box_changed(layout::NodeRef ref) override { tree_.note_change(id_of(ref)); }

private:
    Node& node(layout::NodeRef ref) const {
        Node* found = tree_.layout_record(id_of(ref));
        if (!found) log::internal_fault("layout: NodeId not found in this Tree");
        return *found;
    }

    Tree& tree_;
};

static_assert(std::endian::native == std::endian::little, "NodeId doubles as the engine's NodeRef");

void Tree::mark_layout_dirty(NodeId id) {
    if (!contains(id)) return;
    note_change(id);
    TreeLayoutHost host(*this);
    layout::mark_dirty(host, id.bits());
}

void Tree::mark_layout_moved(NodeId id) {
    note_change(id);
    TreeLayoutHost host(*this);
    layout::mark_moved(host, id.bits());
}

void Tree::compute_layout(NodeId root, layout::Size<layout::AvailableSpace> available) {
    if (!contains(root)) log::internal_fault("compute_layout: root NodeId not found in this Tree");
    TreeLayoutHost host(*this);
    layout::compute_layout(host, root.bits(), available);
    bool moved = false;
    if (scroll_view_count > 0) {
        if (take_scroll_content_out_of_flow(root)) layout::compute_layout(host, root.bits(), available);
        moved |= place_scroll_content(root);
    }
    if (virtual_list_count > 0) moved |= place_virtual_list_rows(root);
    if (moved) layout::compute_layout(host, root.bits(), available);
    // A layer anchored inside another layer that this pass moved is placed once more against
    // where its anchor went; each further pass can only be owed to one more such layer.
    for (size_t pass = 0; pass <= layers.size() && place_anchored_layers(root); ++pass) {
        layout::compute_layout(host, root.bits(), available);
    }
}

layout::LayoutBox Tree::layout(NodeId id) const {
    const Node* node = get(id);
    if (!node) log::internal_fault("layout: NodeId not found in this Tree");
    return node->layout.rounded;
}

geometry::Affine Tree::composed_transform(NodeId id) const {
    // Collected bottom-up, composed top-down.
    std::vector<const Node*> chain;
    for (const Node* node = get(id); node; node = node->parent ? get(*node->parent) : nullptr) {
        chain.push_back(node);
    }
    geometry::Affine transform;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const layout::LayoutBox& box = (*it)->layout.rounded;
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
