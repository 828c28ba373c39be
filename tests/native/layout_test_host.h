// A minimal tree for driving the layout engine in tests: nodes in a vector, handles are indexes.
#pragma once

#include <vector>

#include "engine_core/layout/engine.h"

namespace zal::core::layout::test_support {

// A NodeRef is the node's position in `nodes`. Nodes are never removed, so handles stay valid.
class TestTree final : public LayoutHost {
public:
    struct Node {
        LayoutStyle style;
        std::vector<NodeRef> children;
        std::optional<NodeRef> parent;
        LayoutNodeData data;
    };

    // The parent must already exist. Children are listed in the order they were added.
    NodeRef add(const LayoutStyle& style, std::optional<NodeRef> parent = std::nullopt) {
        NodeRef id = nodes.size();
        nodes.push_back(Node{style, {}, parent, {}});
        if (parent) nodes[*parent].children.push_back(id);
        return id;
    }
    void set_style(NodeRef id, const LayoutStyle& style) {
        // The assignment alone would not make the engine recompute. mark_dirty must follow it.
        nodes[id].style = style;
        mark_dirty(*this, id);
    }

    std::span<const NodeRef> children(NodeRef node) const override { return nodes[node].children; }
    const LayoutStyle& style(NodeRef node) const override { return nodes[node].style; }
    // The engine writes its per-node results here.
    LayoutNodeData& data(NodeRef node) override { return nodes[node].data; }
    std::optional<NodeRef> parent(NodeRef node) const override { return nodes[node].parent; }

    std::vector<Node> nodes;
};

}  // namespace zal::core::layout::test_support
