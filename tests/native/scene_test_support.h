// A small tree builder for the scene tests: nodes placed by hand-set layout boxes.
#pragma once

#include "engine_core/tree/tree.h"

namespace zal::render::testing {

struct SceneTree {
    core::Tree tree;
    core::NodeId root;

    SceneTree(float width, float height) { root = add_root(core::ContainerKind{}, width, height); }

    core::NodeId add_root(core::NodeKind kind, float width, float height) {
        const core::NodeId id = tree.insert(std::move(kind), {}, {});
        tree.get_mut(id)->layout.rounded = {0.0f, 0.0f, width, height};
        return id;
    }

    // A child of `parent` laid out at (x, y) with the given size.
    core::NodeId add(core::NodeId parent, float x, float y, float width, float height,
                     core::NodeKind kind = core::BoxKind{}) {
        const core::NodeId id = tree.insert(std::move(kind), {}, {});
        tree.try_add_child(parent, id);
        tree.get_mut(id)->layout.rounded = {x, y, width, height};
        return id;
    }

    core::PaintProperties& paint(core::NodeId id) { return tree.get_mut(id)->paint; }
    core::Node& node(core::NodeId id) { return *tree.get_mut(id); }
};

}  // namespace zal::render::testing
