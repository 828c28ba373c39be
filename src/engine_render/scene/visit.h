// The renderer's pre-order tree walk: what a visitor sees of each node, and the culling
// (invisible, transparent, outside the clip) shared by painting and damage recording.
#pragma once

#include <cstddef>

#include "engine_core/geometry/affine.h"
#include "engine_core/geometry/rect.h"
#include "engine_core/node.h"
#include "engine_core/tree/tree.h"

namespace zal::render {

struct VisitContext {
    core::NodeId id;
    const core::Node& node;
    // Node-local coordinates to surface pixels.
    core::geometry::Affine world;
    double width = 0.0;
    double height = 0.0;
    // Bounding box of the node's box (0, 0, width, height) under `world`.
    core::geometry::Rect bounds;
    // The clip the ancestors impose, in surface pixels.
    core::geometry::Rect clip;
    // Product of the node's and every ancestor's opacity.
    double opacity = 1.0;
    core::NodeId parent;  // none for the walk's first node
    std::size_t child_index = 0;
};

class Visitor {
public:
    virtual ~Visitor() = default;
    // False skips the node's children and its leave.
    virtual bool enter(const VisitContext& context) = 0;
    virtual void leave(const VisitContext& context) = 0;
};

// Walks the subtree of `id`. Skipped with everything under them: missing or invisible
// nodes, nodes whose bounds lie wholly outside the clip (touching its edge is inside),
// and nodes whose own opacity is 0 or less. Scroll views, virtual lists and nodes that
// clip their children narrow the clip for their children to their bounds.
void visit(const core::Tree& tree, core::NodeId id, const core::geometry::Affine& parent_world,
           const core::geometry::Rect& clip, core::NodeId parent, std::size_t child_index,
           double parent_opacity, Visitor& visitor);

// Whether the node clips its children to its box.
bool clips_children(const core::Node& node);

}  // namespace zal::render
