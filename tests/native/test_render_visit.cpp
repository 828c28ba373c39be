// The scene walk: contexts handed to visitors, culling and clip narrowing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_render/scene/visit.h"
#include "scene_test_support.h"

namespace zal::render::testing {
namespace {

using core::NodeId;
using core::geometry::Affine;
using core::geometry::Rect;

// The fields of one VisitContext, copied by value so the tests can check them after the walk has
// returned.
struct Seen {
    NodeId id;
    Affine world;
    Rect bounds;
    Rect clip;
    double opacity;
    NodeId parent;
    std::size_t child_index;
};

// Records every enter and leave; refuses to enter the nodes it is told to skip.
class RecordingVisitor final : public Visitor {
public:
    // One record per enter call, in call order, including nodes whose enter returned false.
    std::vector<Seen> entered;
    std::vector<NodeId> left;
    // Ids whose enter returns false, which makes the walk skip that node's children and its leave
    // call.
    std::vector<NodeId> refuse;

    bool enter(const VisitContext& c) override {
        entered.push_back({c.id, c.world, c.bounds, c.clip, c.opacity, c.parent, c.child_index});
        return std::find(refuse.begin(), refuse.end(), c.id) == refuse.end();
    }
    void leave(const VisitContext& c) override { left.push_back(c.id); }

    // Linear search that returns the first record for the id, or nullptr when the walk never
    // entered it; the culling tests rely on that nullptr.
    const Seen* find(NodeId id) const {
        for (const Seen& s : entered) {
            if (s.id == id) return &s;
        }
        return nullptr;
    }
};

// Starts at the root with the identity transform, the whole viewport as the clip, no parent, child
// index 0 and full opacity. The 200 × 100 defaults match the SceneTree size every test uses.
void walk(SceneTree& scene, RecordingVisitor& visitor, double width = 200, double height = 100) {
    visit(scene.tree, scene.root, Affine::identity(), {0, 0, width, height}, NodeId::none(), 0, 1.0,
          visitor);
}

// scene.add takes x, y, width and height in the parent's coordinates, and Rect holds x0, y0, x1,
// y1. So a at (10, 20) with size 40 × 20 has bounds {10, 20, 50, 40}.
TEST(SceneVisit, ContextsCarryTransformsOpacityAndOrder) {
    SceneTree scene(200, 100);
    const NodeId a = scene.add(scene.root, 10, 20, 40, 20);
    const NodeId b = scene.add(scene.root, 100, 10, 60, 40);
    const NodeId inner = scene.add(b, 5, 5, 10, 10);
    scene.paint(b).opacity.set(0.5);
    scene.paint(inner).opacity.set(0.5);
    scene.paint(b).rotation_deg.set(90.0);  // about b's centre (130, 30)

    RecordingVisitor visitor;
    walk(scene, visitor);
    // enter runs in pre-order: the root first, then each child before its own children.
    ASSERT_EQ(visitor.entered.size(), 4u);
    EXPECT_EQ(visitor.entered[0].id, scene.root);
    EXPECT_TRUE(visitor.entered[0].parent.is_none());
    EXPECT_EQ(visitor.entered[1].id, a);
    EXPECT_EQ(visitor.entered[2].id, b);
    EXPECT_EQ(visitor.entered[3].id, inner);
    // leave runs in post-order, after a node's children. a has no children and leaves first, inner
    // leaves before b, and the root leaves last.
    EXPECT_EQ(visitor.left, (std::vector{a, inner, b, scene.root}));

    const Seen& seen_a = *visitor.find(a);
    EXPECT_EQ(seen_a.bounds, (Rect{10, 20, 50, 40}));
    EXPECT_EQ(seen_a.parent, scene.root);
    EXPECT_EQ(seen_a.child_index, 0u);

    // b turned a quarter about its centre: its 60 × 40 box becomes 40 × 60 around (130, 30).
    const Seen& seen_b = *visitor.find(b);
    // Bounds are compared with a tolerance because the turned box comes from trigonometry and is
    // not exact.
    EXPECT_NEAR(seen_b.bounds.x0, 110, 1e-9);
    EXPECT_NEAR(seen_b.bounds.y0, 0, 1e-9);
    EXPECT_NEAR(seen_b.bounds.x1, 150, 1e-9);
    EXPECT_NEAR(seen_b.bounds.y1, 60, 1e-9);
    EXPECT_EQ(seen_b.child_index, 1u);
    // b's own 0.5 multiplied by the root's 1.0.
    EXPECT_DOUBLE_EQ(seen_b.opacity, 0.5);

    // inner sits at (5, 5) in b's turned coordinates.
    const Seen& seen_inner = *visitor.find(inner);
    // The test maps the same local point through both transforms instead of using fixed numbers,
    // so it does not depend on which way the quarter turn goes.
    const auto origin = seen_inner.world.apply({0, 0});
    const auto expected = seen_b.world.apply({5, 5});
    EXPECT_NEAR(origin.x, expected.x, 1e-9);
    EXPECT_NEAR(origin.y, expected.y, 1e-9);
    // Opacity multiplies down the tree: 0.5 for b times 0.5 for inner gives 0.25.
    EXPECT_DOUBLE_EQ(seen_inner.opacity, 0.25);
    EXPECT_EQ(seen_inner.parent, b);
}

TEST(SceneVisit, InvisibleTransparentAndOutsideSubtreesAreSkipped) {
    SceneTree scene(200, 100);
    const NodeId hidden = scene.add(scene.root, 0, 0, 10, 10);
    const NodeId hidden_child = scene.add(hidden, 0, 0, 5, 5);
    const NodeId clear = scene.add(scene.root, 0, 0, 10, 10);
    scene.add(clear, 0, 0, 5, 5);
    const NodeId outside = scene.add(scene.root, 250, 0, 10, 10);
    // The clip is 0..200 × 0..100 and this node covers 200..210 × 100..110, so the two share only
    // the point (200, 100).
    const NodeId touching = scene.add(scene.root, 200, 100, 10, 10);  // meets the clip corner
    // An invisible node drops its whole subtree. Setting the child's opacity to 1.0 below does not
    // bring the child back.
    scene.node(hidden).visible = false;
    // Zero opacity culls the node and the unnamed child added under it.
    scene.paint(clear).opacity.set(0.0);
    scene.paint(hidden_child).opacity.set(1.0);

    RecordingVisitor visitor;
    walk(scene, visitor);
    EXPECT_EQ(visitor.find(hidden), nullptr);
    EXPECT_EQ(visitor.find(hidden_child), nullptr);
    EXPECT_EQ(visitor.find(clear), nullptr);
    EXPECT_EQ(visitor.find(outside), nullptr);
    EXPECT_NE(visitor.find(touching), nullptr);
    // Only two nodes are entered. Touching only at an edge or corner does not count as outside,
    // but lying fully past the clip at x 250 does.
    EXPECT_EQ(visitor.entered.size(), 2u);  // root and the touching node
}

// frame covers 20..70. straddling sits at frame-local (40, 40), which is 60..90 in the world. It
// is still entered, but its clip is narrowed to the frame's bounds. A ScrollViewKind node clips
// its children without the clip_children flag.
TEST(SceneVisit, ClippingNodesNarrowTheirChildrensClip) {
    SceneTree scene(200, 100);
    const NodeId frame = scene.add(scene.root, 20, 20, 50, 50);
    scene.paint(frame).clip_children = true;
    const NodeId straddling = scene.add(frame, 40, 40, 30, 30);
    const NodeId beyond = scene.add(frame, 60, 0, 10, 10);  // at x 80..90, right of the frame
    const NodeId scroller = scene.add(scene.root, 100, 0, 50, 40, core::ScrollViewKind{});
    const NodeId scrolled = scene.add(scroller, 0, 30, 50, 100);
    const NodeId plain = scene.add(scene.root, 150, 50, 10, 10);
    const NodeId free_child = scene.add(plain, 30, 30, 10, 10);

    RecordingVisitor visitor;
    walk(scene, visitor);
    ASSERT_NE(visitor.find(straddling), nullptr);
    EXPECT_EQ(visitor.find(straddling)->clip, (Rect{20, 20, 70, 70}));
    // beyond covers x 80..90, wholly outside the frame's narrowed clip, so it is culled even
    // though it lies inside the viewport.
    EXPECT_EQ(visitor.find(beyond), nullptr);
    // The scroller's bounds are 100..150 × 0..40, and they become the clip of the child it
    // scrolls.
    EXPECT_EQ(visitor.find(scrolled)->clip, (Rect{100, 0, 150, 40}));
    // A node that does not clip passes its own clip on unchanged.
    EXPECT_EQ(visitor.find(free_child)->clip, (Rect{0, 0, 200, 100}));
}

// A refused node is still recorded by enter. Its child is never visited and it gets no leave call,
// so only the root appears in left.
TEST(SceneVisit, RefusedEnterSkipsChildrenAndLeave) {
    SceneTree scene(200, 100);
    const NodeId a = scene.add(scene.root, 0, 0, 50, 50);
    const NodeId child = scene.add(a, 0, 0, 10, 10);
    RecordingVisitor visitor;
    visitor.refuse = {a};
    walk(scene, visitor);
    EXPECT_NE(visitor.find(a), nullptr);
    EXPECT_EQ(visitor.find(child), nullptr);
    EXPECT_EQ(visitor.left, (std::vector{scene.root}));
}

// The other two children keep z_index 0, so the one raised to 1 is visited last. Ties stay in
// insertion order: first, then second.
TEST(SceneVisit, ChildrenFollowZIndexStably) {
    SceneTree scene(200, 100);
    const NodeId first = scene.add(scene.root, 0, 0, 10, 10);
    const NodeId raised = scene.add(scene.root, 0, 0, 10, 10);
    const NodeId second = scene.add(scene.root, 0, 0, 10, 10);
    scene.node(raised).z_index = 1;
    RecordingVisitor visitor;
    walk(scene, visitor);
    ASSERT_EQ(visitor.entered.size(), 4u);
    EXPECT_EQ(visitor.entered[1].id, first);
    EXPECT_EQ(visitor.entered[2].id, second);
    EXPECT_EQ(visitor.entered[3].id, raised);
    // child_index is the position in the sorted order (2), not the insertion position (1).
    EXPECT_EQ(visitor.entered[3].child_index, 2u);
}

}  // namespace
}  // namespace zal::render::testing
