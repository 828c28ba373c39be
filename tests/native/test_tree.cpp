/*
 * Tests the node tree's structure and bookkeeping: ordering of children on insert and move, cycle
 * rejection, and the clearing of focus, hover, press, capture, drag and layer references when
 * nodes move or are freed. It also covers versioned ids across slot reuse, stable paint order by
 * z_index, collection of detached collectible subtrees, counters per kind, freeing a 200001-node
 * chain, local transforms, and scroll clamping during layout. TreeFixture's make inserts a default
 * box, and kids copies a node's content children, which leave out shown layers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine_core/tree/tree.h"

using namespace zal::core;

namespace {

struct TreeFixture : ::testing::Test {
    Tree tree;
    NodeId make() { return tree.insert(BoxKind{}, {}, {}); }
    std::vector<NodeId> kids(NodeId id) {
        auto span = tree.content_children(id);
        return {span.begin(), span.end()};
    }
};

}  // namespace

TEST_F(TreeFixture, InsertChildClampsAndCountsAfterLeaving) {
    const NodeId p = make(), a = make(), b = make(), c = make();
    for (NodeId id : {a, b, c}) ASSERT_TRUE(tree.try_add_child(p, id));
    // Index past the end appends.
    const NodeId d = make();
    // Index 99 is past the end, so d is appended.
    ASSERT_TRUE(tree.insert_child(p, 99, d));
    EXPECT_EQ(kids(p), (std::vector{a, b, c, d}));
    // Moving within the parent: the index counts the children after `a` has left.
    ASSERT_TRUE(tree.insert_child(p, 2, a));
    EXPECT_EQ(kids(p), (std::vector{b, c, a, d}));
    // Appending the last child again changes nothing.
    ASSERT_TRUE(tree.try_add_child(p, d));
    EXPECT_EQ(kids(p), (std::vector{b, c, a, d}));
}

TEST_F(TreeFixture, InsertChildStaysBeforeShownLayers) {
    const NodeId root = make(), a = make(), layer = make(), b = make();
    tree.try_add_child(root, a);
    tree.try_add_child(root, layer);
    // Listing the node in layers makes it a shown layer. Index 10 is clamped to just before it, so
    // children reads [a, b, layer] while content children read [a, b].
    tree.layers.push_back({layer, OverlayMeta{}});
    ASSERT_TRUE(tree.insert_child(root, 10, b));
    EXPECT_EQ(tree.get(root)->children, (std::vector{a, b, layer}));
    EXPECT_EQ(kids(root), (std::vector{a, b}));
}

TEST_F(TreeFixture, CyclesAreRejectedWithoutChange) {
    const NodeId a = make(), b = make(), c = make();
    tree.try_add_child(a, b);
    tree.try_add_child(b, c);
    // a is an ancestor of c through b, so attaching a under c would close a loop; attaching a to
    // itself is refused too.
    EXPECT_FALSE(tree.try_add_child(c, a));
    EXPECT_FALSE(tree.try_add_child(a, a));
    // insert_child applies the same ancestor check and leaves every parent link unchanged.
    EXPECT_FALSE(tree.insert_child(b, 0, a));
    EXPECT_EQ(kids(a), (std::vector{b}));
    EXPECT_EQ(kids(b), (std::vector{c}));
    EXPECT_TRUE(kids(c).empty());
    EXPECT_FALSE(tree.get(a)->parent.has_value());
}

TEST_F(TreeFixture, FocusSurvivesMovesWithinOneTreeOnly) {
    const NodeId root = make(), left = make(), right = make(), field = make(), loose = make();
    tree.try_add_child(root, left);
    tree.try_add_child(root, right);
    tree.try_add_child(left, field);
    tree.focused = field;
    tree.hovered = field;
    tree.pressed = Press{0, field};
    // field stays under root when it moves from left to right, so focus and hover remain on it.
    tree.try_add_child(right, field);
    EXPECT_EQ(tree.focused, field);
    EXPECT_EQ(tree.hovered, field);
    // loose is not under root, so this move clears focused, hovered and pressed.
    tree.try_add_child(loose, field);
    EXPECT_FALSE(tree.focused);
    EXPECT_FALSE(tree.hovered);
    EXPECT_FALSE(tree.pressed);
}

TEST_F(TreeFixture, RemoveFreesTheSubtreeAndEveryMention) {
    const NodeId root = make(), a = make(), b = make(), c = make();
    tree.try_add_child(root, a);
    tree.try_add_child(a, b);
    tree.try_add_child(b, c);
    // b is detached and then attached again before destroy, so destroy must also clear the
    // collectible mark, as the loop below checks.
    tree.detach_collectible(b);
    tree.try_add_child(a, b);
    tree.layers.push_back({c, OverlayMeta{}});
    tree.thumb_drag = c;
    tree.captured = b;
    // destroy returns every freed id, a first, and clears the layer, thumb_drag and captured
    // entries that pointed into the subtree.
    const auto freed = tree.destroy(a);
    ASSERT_EQ(freed.size(), 3u);
    EXPECT_EQ(freed.front(), a);
    for (NodeId id : {a, b, c}) {
        EXPECT_FALSE(tree.contains(id));
        EXPECT_FALSE(tree.is_collectible(id));
    }
    EXPECT_TRUE(tree.layers.empty());
    EXPECT_FALSE(tree.thumb_drag);
    EXPECT_FALSE(tree.captured);
    EXPECT_TRUE(kids(root).empty());
    // An id that is already freed is refused by both remove and destroy.
    EXPECT_FALSE(tree.remove(a));
    EXPECT_TRUE(tree.destroy(a).empty());
}

TEST_F(TreeFixture, StaleIdsStayMissingAfterSlotReuse) {
    const NodeId old = make();
    // The freed slot is used again by the next insert with a different version. The test expects a
    // live id's version to be odd, so the old id no longer matches.
    tree.remove(old);
    const NodeId reused = make();
    EXPECT_EQ(reused.slot, old.slot);
    EXPECT_NE(reused.version, old.version);
    EXPECT_EQ(reused.version % 2, 1u);
    EXPECT_FALSE(tree.contains(old));
    EXPECT_TRUE(tree.contains(reused));
}

TEST_F(TreeFixture, PaintOrderSortsStablyByZIndex) {
    const NodeId p = make(), a = make(), b = make(), c = make(), d = make();
    for (NodeId id : {a, b, c, d}) tree.try_add_child(p, id);
    std::vector<NodeId> scratch;
    auto unsorted = tree.children_in_paint_order(p, scratch);
    // When every z_index is 0, the children are returned in place and scratch is left unused.
    EXPECT_EQ(unsorted.data(), tree.get(p)->children.data());  // no copy when all are 0
    tree.get_mut(a)->z_index = 2;
    tree.get_mut(c)->z_index = 2;
    tree.get_mut(d)->z_index = -1;
    auto sorted = tree.children_in_paint_order(p, scratch);
    // Ascending z, with ties kept in child order: d (-1), b (0), then a and c (both 2) in their
    // original order.
    EXPECT_EQ(std::vector<NodeId>(sorted.begin(), sorted.end()), (std::vector{d, b, a, c}));
}

TEST_F(TreeFixture, CollectUnreferencedFreesOnlyUnreferencedCollectibleTrees) {
    const NodeId root = make(), top = make(), mid = make(), leaf = make();
    tree.try_add_child(top, mid);
    tree.try_add_child(mid, leaf);
    tree.detach_collectible(top);
    // top's tree is detached and collectible, but the predicate reports leaf as referenced, so
    // nothing is freed.
    EXPECT_TRUE(tree.collect_unreferenced(mid, [&](NodeId id) { return id == leaf; }).empty());
    EXPECT_TRUE(tree.contains(top));

    tree.try_add_child(root, top);  // attached: its root is not collectible
    // top is attached under root now, so even with nothing referenced nothing is freed.
    EXPECT_TRUE(tree.collect_unreferenced(top, [](NodeId) { return false; }).empty());
    EXPECT_TRUE(tree.contains(top));

    tree.detach_collectible(top);
    // Starting from leaf, all of top, mid and leaf are freed once top is detached again and
    // nothing is referenced.
    EXPECT_EQ(tree.collect_unreferenced(leaf, [](NodeId) { return false; }).size(), 3u);
    EXPECT_FALSE(tree.contains(top));
}

TEST_F(TreeFixture, DetachCollectibleOnParentlessNodeOnlyMarksIt) {
    const NodeId a = make();
    tree.needs_redraw = false;
    // a has no parent, so it is only marked collectible and no redraw is requested.
    tree.detach_collectible(a);
    EXPECT_TRUE(tree.is_collectible(a));
    EXPECT_FALSE(tree.needs_redraw);
    const NodeId root = make();
    tree.try_add_child(root, a);
    // Attaching the node under a parent clears its collectible mark.
    EXPECT_FALSE(tree.is_collectible(a));
}

TEST_F(TreeFixture, KindCountersFollowInsertAndRemove) {
    const NodeId view = tree.insert(ScrollViewKind{}, {}, {});
    const NodeId list = tree.insert(VirtualListKind{}, {}, {});
    EXPECT_EQ(tree.scroll_view_count, 1u);
    EXPECT_EQ(tree.virtual_list_count, 1u);
    tree.thumb_drag = view;
    // Removing the scroll view also clears the thumb_drag that pointed at it, and each removal
    // lowers its kind's counter.
    tree.remove(view);
    tree.remove(list);
    EXPECT_EQ(tree.scroll_view_count, 0u);
    EXPECT_EQ(tree.virtual_list_count, 0u);
    EXPECT_FALSE(tree.thumb_drag);
}

TEST_F(TreeFixture, DeepChainsAreFreedWithoutRecursion) {
    // Built upwards, so that no attach walks the whole chain.
    NodeId top = make();
    for (int i = 0; i < 200000; ++i) {
        const NodeId above = make();
        // Each step puts the previous top under a new parentless node, so every attach only looks
        // at a short chain of ancestors.
        tree.add_child(above, top);
        top = above;
    }
    // 200000 added nodes plus the first one are freed. Freeing by recursion would need about as
    // many nested calls.
    EXPECT_EQ(tree.destroy(top).size(), 200001u);
    EXPECT_EQ(tree.node_count(), 0u);
}

TEST(LocalTransform, RotatesAndScalesAboutTheBoxCentre) {
    PaintProperties paint;
    paint.translate_x.set(10);
    auto plain = paint.local_transform(100, 50);
    // With only a translation, (0, 0) moves to (10, 0).
    EXPECT_EQ(plain.apply({0, 0}), (geometry::Point{10, 0}));
    paint.rotation_deg.set(90);
    // Rotating a 100x50 box by 90 degrees clockwise about its centre (50, 25) takes its
    // top-left corner to (75, -25).
    auto p = paint.local_transform(100, 50).apply({0, 0});
    EXPECT_NEAR(p.x, 75 + 10, 1e-9);
    EXPECT_NEAR(p.y, -25, 1e-9);
    paint.rotation_deg.set(0);
    paint.scale.set(2);
    auto q = paint.local_transform(100, 50).apply({50, 25});
    // Scaling by 2 about the centre leaves (50, 25) in place, and the 10 translation moves it to
    // (60, 25).
    EXPECT_NEAR(q.x, 60, 1e-9);
    EXPECT_NEAR(q.y, 25, 1e-9);
}

TEST_F(TreeFixture, LayoutClampsScrollOffsetsAndKeepsTheirAnimations) {
    using layout::Dimension;
    layout::LayoutStyle sized;
    sized.size = {Dimension::length(100), Dimension::length(100)};
    const NodeId root = tree.insert(BoxKind{}, sized, {});
    const NodeId view = tree.insert(ScrollViewKind{}, sized, {});
    layout::LayoutStyle tall;
    tall.size = {Dimension::length(50), Dimension::length(300)};
    const NodeId content = tree.insert(BoxKind{}, tall, {});
    tree.try_add_child(root, view);
    tree.try_add_child(view, content);
    const layout::Size<layout::AvailableSpace> space{layout::AvailableSpace::definite(100),
                                                     layout::AvailableSpace::definite(100)};
    // Returns a fresh reference to the view's scroll offset on each call rather than holding one.
    auto offset = [&]() -> Animated<double>& { return std::get<ScrollViewKind>(tree.get_mut(view)->kind).scroll.offset; };

    // The content is 300 tall in a 100-tall view, so the maximum scroll is 200 and -5 is clamped
    // to 0.
    offset().set(-5.0);
    tree.compute_layout(root, space);
    EXPECT_EQ(offset().current(), 0.0);
    EXPECT_EQ(tree.layout(content).y, 0.0f);
    EXPECT_EQ(tree.max_scroll(view), 200.0);

    // A running animation is clamped but not stopped: its next tick still moves the value.
    offset().animate_to(500.0, MotionCurve::linear(), Instant{}, std::chrono::seconds(1), std::nullopt);
    std::vector<CompletionHandle> done;
    // A linear run from 0 to 500 over one second reaches 250 at 500 ms. Layout then clamps it to
    // 200 and the content sits at -200, while the animation keeps running.
    offset().tick(Instant{} + std::chrono::milliseconds(500), done);
    tree.compute_layout(root, space);
    EXPECT_EQ(offset().current(), 200.0);
    EXPECT_EQ(tree.layout(content).y, -200.0f);
    EXPECT_TRUE(offset().is_running());
}
