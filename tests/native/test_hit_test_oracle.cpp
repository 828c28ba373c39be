// Hit testing against a plain reading of the rules (every child tried, topmost first, no
// bounds kept between calls) over random trees changed between queries.
#include <gtest/gtest.h>

#include <random>

#include "engine_core/tree/tree.h"

using namespace zal::core;

namespace {

// Children are tried last-painted first, so the first hit returned is the topmost. A node's own
// box is tested only after every child misses. An invisible node hides its whole subtree. The
// transform composes the parent's with the rounded box offset and then the node's paint transform,
// which is given the box size.
std::optional<NodeId> reference_hit(const Tree& tree, NodeId id, const geometry::Affine& parent, geometry::Point at) {
    const Node* node = tree.get(id);
    if (!node || !node->visible) return std::nullopt;
    const layout::LayoutBox& box = node->layout.rounded;
    const geometry::Affine transform =
        parent * geometry::Affine::translate(box.x, box.y) * node->paint.local_transform(box.width, box.height);
    std::vector<NodeId> scratch;
    const auto children = tree.children_in_paint_order(id, scratch);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto hit = reference_hit(tree, *it, transform, at)) return hit;
    }
    // Text nodes and nodes that aren't hit-testable never return themselves, but their children
    // were already tried above and can still be hit.
    if (!node->hit_testable || std::holds_alternative<TextKind>(node->kind)) return std::nullopt;
    const geometry::Point local = transform.inverse().apply(at);
    // The box test is half-open: for width 100, local x 0 hits and x 100 misses.
    if (local.x >= 0 && local.x < box.width && local.y >= 0 && local.y < box.height) return id;
    return std::nullopt;
}

struct Random {
    std::mt19937 engine;
    explicit Random(unsigned seed) : engine(seed) {}
    // Both ends are included, as uniform_int_distribution makes them.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine); }
};

// Absolute insets from -40 to 300 can push boxes partly or wholly outside the 320 by 240 root, so
// queries also cover children outside their parents.
layout::LayoutStyle random_style(Random& rng) {
    layout::LayoutStyle style;
    style.size = {layout::Dimension::length(float(rng.between(0, 120))),
                  layout::Dimension::length(float(rng.between(0, 90)))};
    if (rng.chance(0.4)) {
        style.position = layout::Position::absolute;
        style.inset.left = layout::Dimension::length(float(rng.between(-40, 300)));
        style.inset.top = layout::Dimension::length(float(rng.between(-40, 200)));
    }
    return style;
}

void randomize_node(Random& rng, Node& node) {
    node.visible = !rng.chance(0.1);
    node.hit_testable = !rng.chance(0.15);
    node.z_index = rng.chance(0.15) ? rng.between(-2, 2) : 0;
    node.paint.translate_x.set(rng.chance(0.2) ? rng.between(-30, 30) : 0.0);
    node.paint.translate_y.set(rng.chance(0.2) ? rng.between(-30, 30) : 0.0);
    node.paint.rotation_deg.set(rng.chance(0.15) ? rng.between(-180, 180) : 0.0);
    node.paint.scale.set(rng.chance(0.1) ? rng.between(1, 30) / 10.0 : 1.0);
}

}  // namespace

TEST(HitTestOracle, MatchesThePlainRulesWhileTheTreeChanges) {
    for (unsigned seed = 0; seed < 40; ++seed) {
        Random rng(seed);
        Tree tree;
        layout::LayoutStyle root_style;
        root_style.size = {layout::Dimension::length(320), layout::Dimension::length(240)};
        const NodeId root = tree.insert(ContainerKind{}, root_style, {});
        std::vector<NodeId> nodes{root};
        const auto lay_out = [&] {
            tree.compute_layout(root, {layout::AvailableSpace::definite(320), layout::AvailableSpace::definite(240)});
        };
        for (int i = 0; i < 60; ++i) {
            const NodeId id = rng.chance(0.1) ? tree.insert(TextKind{}, random_style(rng), {})
                                              : tree.insert(BoxKind{}, random_style(rng), {});
            randomize_node(rng, *tree.get_mut(id));
            // The parent is always a node added earlier, so the build makes a tree and every add
            // is expected to succeed.
            ASSERT_TRUE(tree.try_add_child(nodes[size_t(rng.between(0, int(nodes.size()) - 1))], id));
            nodes.push_back(id);
        }
        lay_out();
        Instant now{};
        std::vector<CompletionHandle> completed;
        for (int round = 0; round < 30; ++round) {
            for (int query = 0; query < 40; ++query) {
                // Points range 50 units past every edge of the root.
                const geometry::Point at{double(rng.between(-50, 370)), double(rng.between(-50, 290))};
                ASSERT_EQ(tree.hit_test(root, at), reference_hit(tree, root, {}, at))
                    << "seed " << seed << " round " << round << " at " << at.x << ", " << at.y;
            }
            // Change something, sometimes without laying out again before the next queries.
            const NodeId pick = nodes[size_t(rng.between(1, int(nodes.size()) - 1))];
            // A pick may have been destroyed in an earlier round. Such rounds skip the change and
            // the layout step entirely, and the root is never picked because the index starts at
            // 1.
            if (!tree.contains(pick)) continue;
            switch (rng.between(0, 6)) {
                case 0: randomize_node(rng, *tree.get_mut(pick)); break;
                case 1: tree.set_layout_style(pick, random_style(rng)); break;
                case 2: tree.destroy(pick); break;
                case 3: {
                    const NodeId parent = nodes[size_t(rng.between(0, int(nodes.size()) - 1))];
                    // The result is not checked, since the move may be refused.
                    if (tree.contains(parent)) tree.try_add_child(parent, pick);
                    break;
                }
                case 4: tree.detach(pick); break;
                case 5: {
                    // Moves only when the clock ticks, after the next queries.
                    PaintProperties& paint = tree.get_mut(pick)->paint;
                    const auto duration = std::chrono::milliseconds(rng.between(10, 100));
                    // Both animations start at now and change the values only when case 6 advances
                    // the clock and ticks.
                    paint.translate_x.animate_to(rng.between(-60, 60), MotionCurve::linear(), now, duration, std::nullopt);
                    paint.rotation_deg.animate_to(rng.between(-90, 90), MotionCurve::linear(), now, duration, std::nullopt);
                    break;
                }
                case 6:
                    now += std::chrono::milliseconds(rng.between(5, 60));
                    tree.tick_all(now, completed);
                    break;
            }
            // Layout is skipped 30 percent of the time, so queries also run after style changes
            // that are not laid out yet. Both hit tests read the same rounded boxes, so they must
            // still agree.
            if (rng.chance(0.7)) lay_out();
        }
    }
}
