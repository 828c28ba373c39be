// How the layout engine reads the tree it lays out: children, style and engine data per node.
#pragma once

#include <cstdint>
#include <span>

#include "engine_core/layout/node_data.h"
#include "engine_core/layout/style.h"

namespace zal::core::layout {

// An opaque node handle the host understands (an arena slot, a pointer, an id).
using NodeRef = uint64_t;

class LayoutHost {
public:
    virtual std::span<const NodeRef> children(NodeRef node) const = 0;
    virtual const LayoutStyle& style(NodeRef node) const = 0;
    virtual LayoutNodeData& data(NodeRef node) = 0;
    // The parent of a node, or nothing for the top of its tree; used by invalidation.
    virtual std::optional<NodeRef> parent(NodeRef node) const = 0;
    // Told after a run gave a node another rounded box.
    virtual void rounded_box_changed(NodeRef) {}

protected:
    ~LayoutHost() = default;
};

}  // namespace zal::core::layout
