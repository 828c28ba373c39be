// Tree::show_layer/hide_layer, the placement pass of compute_layout, and the layer list kept
// true by every structure operation (with a randomized run of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine_core/tree/tree.h"
#include "tree_styles.h"

using namespace zal::core;
using namespace zal::core::test_support;
using namespace zal::core::input;

namespace {

// Each test gets a fresh 400 by 300 container root. make returns a node with no parent, and child
// attaches one and reports a refused attach as a test failure. Layers in these tests start out as
// nodes from make or as nested children.
struct LayersTree : ::testing::Test {
    Tree tree;
    // Initialized after tree because tree is declared first, so the root is inserted into an
    // already built tree.
    NodeId root = tree.insert(ContainerKind{}, sized(400, 300), {});

    NodeId make(layout::LayoutStyle style = {}) { return tree.insert(BoxKind{}, std::move(style), {}); }
    NodeId child(NodeId parent, layout::LayoutStyle style) {
        const NodeId id = make(std::move(style));
        EXPECT_TRUE(tree.try_add_child(parent, id));
        return id;
    }
    void lay_out() {
        // Lays out from the root against definite space equal to the root's own 400 by 300 size.
        tree.compute_layout(root, {layout::AvailableSpace::definite(400), layout::AvailableSpace::definite(300)});
    }
    // Overlay meta with only an anchor and a placement set, defaulting to below; every other field
    // keeps its default.
    static OverlayMeta anchored(NodeId anchor, Placement placement = Placement::below) {
        OverlayMeta meta;
        meta.anchor = anchor;
        meta.placement = placement;
        return meta;
    }
    // Layer ids in list order; each entry of tree.layers pairs an id with its meta.
    std::vector<NodeId> listed() const {
        std::vector<NodeId> ids;
        for (const auto& [id, meta] : tree.layers) ids.push_back(id);
        return ids;
    }
    // Every listed layer is a live trailing child of the root, in list order, listed once.
    void expect_layer_list_true() const {
        const std::vector<NodeId> ids = listed();
        const std::vector<NodeId>& children = tree.get(root)->children;
        // Guards the pointer arithmetic on the next line, which compares the last ids.size()
        // children with the list.
        ASSERT_GE(children.size(), ids.size());
        EXPECT_TRUE(std::equal(ids.begin(), ids.end(), children.end() - ptrdiff_t(ids.size())));
        // content_children leaves layers out, so this equality fails if a layer is also counted as
        // content or a non-layer child is missing.
        EXPECT_EQ(tree.content_children(root).size() + ids.size(), children.size());
        for (const NodeId id : ids) {
            ASSERT_TRUE(tree.contains(id));
            EXPECT_EQ(tree.get(id)->parent, root);
            // A count above one means the same node was listed twice.
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1);
        }
    }
};

}  // namespace

TEST_F(LayersTree, ShowLayerRefusesTheRootAndMovesAShownLayerToTheTop) {
    const NodeId content = child(root, sized(10, 10));
    // The root cannot be its own layer, and the failed call must leave the list untouched.
    EXPECT_FALSE(tree.show_layer(root, root, {}));
    EXPECT_TRUE(tree.layers.empty());

    // b starts as a content child of content, so showing it must move it out of content and make
    // it absolutely positioned.
    const NodeId a = make(), b = child(content, sized(5, 5));
    ASSERT_TRUE(tree.show_layer(root, a, {}));
    ASSERT_TRUE(tree.show_layer(root, b, {}));
    EXPECT_EQ(tree.get(b)->layout_style.position, layout::Position::absolute);
    EXPECT_TRUE(tree.get(content)->children.empty());
    OverlayMeta modal;
    modal.modal = true;
    // Showing a again moves it above b and replaces its meta with the modal one.
    ASSERT_TRUE(tree.show_layer(root, a, modal));
    EXPECT_EQ(listed(), (std::vector{b, a}));
    EXPECT_TRUE(tree.overlay_meta(a)->modal);
    expect_layer_list_true();
}

TEST_F(LayersTree, HideLayerDetachesItCollectibleAndForgetsInteractionInside) {
    const NodeId layer = make(placed(0, 0, 50, 50));
    const NodeId inside = child(layer, sized(10, 10));
    OverlayMeta meta;
    meta.dismissible = false;
    tree.show_layer(root, layer, meta);
    lay_out();
    // A press inside the 50 by 50 layer at the origin gives the tree pointer state inside the
    // layer before it is hidden.
    tree.dispatch(root, PointerPressed{5, 5, button::primary});
    tree.set_focus_to(inside);
    tree.set_pointer_capture(inside);
    // hide_layer hands back the meta the layer was shown with, here with dismissible false.
    const std::optional<OverlayMeta> hidden = tree.hide_layer(layer);
    ASSERT_TRUE(hidden.has_value());
    EXPECT_FALSE(hidden->dismissible);
    EXPECT_FALSE(tree.get(layer)->parent.has_value());
    EXPECT_TRUE(tree.is_collectible(layer));
    // Focus, hover, capture and press all pointed inside the hidden subtree, so all four are
    // cleared.
    EXPECT_FALSE(tree.focused || tree.hovered || tree.captured || tree.pressed);
    // A node that is no longer a layer yields no meta.
    EXPECT_FALSE(tree.hide_layer(layer).has_value());
    // The layout style is left as placed.
    EXPECT_EQ(tree.get(layer)->layout_style.position, layout::Position::absolute);
}

TEST_F(LayersTree, StructureOperationsTakeLayersOffTheList) {
    const NodeId panel = child(root, sized(100, 100));
    const NodeId moved = make(), inserted = make(), removed = make(), destroyed = make(), kept = make();
    // All five become layers. Each following operation takes one of them off the list in a
    // different way: reparenting, indexed insert, detach and destroy.
    for (const NodeId id : {moved, inserted, removed, destroyed, kept}) tree.show_layer(root, id, {});
    ASSERT_TRUE(tree.try_add_child(panel, moved));
    ASSERT_TRUE(tree.insert_child(root, 0, inserted));
    tree.detach_collectible(removed);
    tree.destroy(destroyed);
    EXPECT_EQ(listed(), (std::vector{kept}));
    // The indexed insert at 0 put inserted before panel, and kept is still the trailing layer.
    EXPECT_EQ(tree.get(root)->children, (std::vector{inserted, panel, kept}));
    // Content added now still lands before the layer.
    const NodeId late = make();
    // add_child on the root inserts ahead of the layers rather than after them.
    ASSERT_TRUE(tree.add_child(root, late));
    EXPECT_EQ(tree.get(root)->children, (std::vector{inserted, panel, late, kept}));
    expect_layer_list_true();
}

TEST_F(LayersTree, OneLayoutPlacesALayerAnchoredInALayerMovedByTheSamePass) {
    const NodeId button = child(root, placed(10, 10, 100, 30));
    const NodeId menu = make(sized(120, 90));
    const NodeId item = child(menu, placed(0, 60, 120, 30));
    const NodeId submenu = make(sized(100, 50));
    // Menu goes below the button at (10, 10) with height 30, so it lands at (10, 40). Item then
    // sits at (10, 100), and end places the submenu to its right at x = 10 + 120 = 130. Both
    // placements come from one pass.
    tree.show_layer(root, menu, anchored(button));
    tree.show_layer(root, submenu, anchored(item, Placement::end));
    lay_out();
    EXPECT_EQ(tree.absolute_position(menu), (geometry::Point{10, 40}));
    EXPECT_EQ(tree.absolute_position(submenu), (geometry::Point{130, 100}));
    EXPECT_EQ(tree.overlay_meta(submenu)->resolved_placement, Placement::end);
}

TEST_F(LayersTree, PlacedLayersAreNotWrittenAgainWhileNothingMoves) {
    const NodeId anchor = child(root, placed(10, 250, 100, 30));
    const NodeId layer = make(sized(120, 80));
    tree.show_layer(root, layer, anchored(anchor));
    lay_out();
    // Below would need 280 + 80 = 360, past the 300 window, so the layer flips above: top = 250 -
    // 80 = 170.
    EXPECT_EQ(tree.get(layer)->layout_style.inset.top, layout::Dimension::length(170));
    EXPECT_TRUE(tree.get(layer)->layout_style.inset.bottom.is_auto());
    // Cleared so the second layout can show it writes nothing when no anchor or size changed.
    tree.needs_redraw = false;
    lay_out();
    EXPECT_FALSE(tree.needs_redraw);
    EXPECT_EQ(tree.overlay_meta(layer)->resolved_placement, Placement::above);
}

TEST_F(LayersTree, AnchorOutsideTheWindowNeitherPlacesNorShieldsTheLayer) {
    const NodeId anchor = child(root, placed(10, 10, 100, 30));
    const NodeId layer = make(placed(200, 200, 50, 50));
    tree.show_layer(root, layer, anchored(anchor));
    lay_out();
    // The anchor decides the position: (10, 40) below it, not the layer's own inset of (200, 200).
    ASSERT_EQ(tree.absolute_position(layer), (geometry::Point{10, 40}));
    // Laid out on its own, the detached anchor sits at (0, 0) of its own subtree.
    tree.detach_collectible(anchor);
    // The detached anchor is laid out as its own root, so its position is relative to its own
    // subtree, not the window.
    tree.compute_layout(anchor, {layout::AvailableSpace::definite(400), layout::AvailableSpace::definite(300)});
    lay_out();
    // With the anchor gone from the window, the layer keeps its last placement.
    EXPECT_EQ(tree.absolute_position(layer), (geometry::Point{10, 40}));
    // A press where the detached anchor lies in its own subtree is outside the layer and its anchor.
    tree.dispatch(root, PointerPressed{20, 20, button::primary});
    // The anchor is no longer in the root's tree, so it does not shield the press. The dismissible
    // layer is queued for dismissal.
    EXPECT_EQ(tree.pending_dismiss, (std::vector{layer}));
}

TEST_F(LayersTree, OnlyTheLayersAboveTheTopmostModalOneAreWithinReach) {
    OverlayMeta modal;
    modal.modal = true;
    modal.dismissible = false;
    const NodeId lower_dialog = make(placed(0, 0, 100, 100));
    const NodeId upper_dialog = make(placed(200, 0, 100, 100));
    const NodeId popup = make(placed(200, 200, 50, 50));
    tree.show_layer(root, lower_dialog, modal);
    // upper_dialog is the topmost modal layer. Only it and the popup shown after it can take
    // presses.
    tree.show_layer(root, upper_dialog, modal);
    OverlayMeta plain;
    plain.dismissible = false;
    tree.show_layer(root, popup, plain);
    lay_out();
    // (50, 50) hits lower_dialog, which lies under the topmost modal, so it is blocked. (350, 250)
    // hits plain content and is blocked too.
    EXPECT_TRUE(tree.press_blocked_by_modal_overlay({50, 50}));
    EXPECT_FALSE(tree.press_blocked_by_modal_overlay({250, 50}));
    EXPECT_FALSE(tree.press_blocked_by_modal_overlay({210, 210}));
    EXPECT_TRUE(tree.press_blocked_by_modal_overlay({350, 250}));
    // The popup is not dismissible, so the press reaches it and becomes the pressed node.
    tree.dispatch(root, PointerPressed{210, 210, button::primary});
    ASSERT_TRUE(tree.pressed.has_value());
    EXPECT_EQ(tree.pressed->node, popup);
}

// Each parameter seeds one run's generator, so a failing seed reproduces the same sequence.
class RandomLayerRuns : public LayersTree, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomLayerRuns, ShowHideDestroyReparentAndInputKeepTheListTrue) {
    std::mt19937 random(GetParam());
    // Uniform index in [0, n - 1]; n is at least 1 wherever it is called.
    const auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    std::vector<NodeId> pool;
    // Drops destroyed nodes from the pool and returns a copy of the ones still alive.
    const auto live = [&] {
        std::erase_if(pool, [&](NodeId id) { return !tree.contains(id); });
        return pool;
    };
    const auto fresh = [&] {
        // Detached box at x in [0, 349] and y in [0, 249], with width and height from 10 to 159.
        const NodeId id = make(placed(float(pick(350)), float(pick(250)), float(10 + pick(150)), float(10 + pick(150))));
        pool.push_back(id);
        return id;
    };
    for (int i = 0; i < 12; ++i) tree.try_add_child(root, fresh());
    for (int step = 0; step < 4000; ++step) {
        std::vector<NodeId> nodes = live();
        // Tops up with one detached node when few remain, so a and b have more to choose from.
        // They may be the same node, and the root is never picked.
        if (nodes.size() < 6) nodes.push_back(fresh());
        const NodeId a = nodes[pick(nodes.size())], b = nodes[pick(nodes.size())];
        switch (pick(10)) {
            case 0: {
                OverlayMeta meta;
                // The anchor may be a itself or a node in a's own subtree.
                if (chance(0.6)) meta.anchor = b;
                meta.placement = Placement(pick(4));
                meta.modal = chance(0.2);
                meta.dismissible = chance(0.8);
                // Records the current focus as the return target, which may be empty.
                meta.focus_return = tree.focused;
                EXPECT_TRUE(tree.show_layer(root, a, meta));
                if (meta.modal) tree.move_focus(root, false);
                break;
            }
            case 1: tree.hide_layer(a); break;
            case 2: tree.destroy(a); break;
            // Refused attaches are ignored; the run only checks that the list stays true
            // afterwards.
            case 3: tree.try_add_child(chance(0.3) ? root : b, a); break;
            case 4: tree.insert_child(b, pick(4), a); break;
            case 5: tree.detach_collectible(a); break;
            case 6:
                // Focus is only set on nodes in the root's tree before the Tab press.
                if (tree.root_of(a) == root) tree.set_focus_to(a);
                tree.dispatch(root, KeyPressed{chance(0.5), NamedKey::tab});
                break;
            case 7: tree.dispatch(root, KeyPressed{false, NamedKey::escape}); break;
            case 8: {
                const double x = double(pick(400)), y = double(pick(300));
                tree.dispatch(root, PointerMoved{x, y});
                tree.dispatch(root, PointerPressed{x, y, uint8_t(pick(2))});
                break;
            }
            default: tree.try_add_child(b, fresh()); break;
        }
        // Each step ends with a layout and the invariant checks: queued dismissals name layers,
        // the list matches the root's trailing children, and focus, hover and capture stay inside
        // the root's tree.
        lay_out();
        for (const NodeId id : tree.pending_dismiss) EXPECT_TRUE(tree.is_layer(id));
        tree.pending_dismiss.clear();
        expect_layer_list_true();
        for (const auto& field : {tree.focused, tree.hovered, tree.captured}) {
            if (field) {
                EXPECT_EQ(tree.root_of(*field), root);
            }
        }
        // Stops the run at the first failing step and reports the step index.
        if (HasFailure()) FAIL() << "at step " << step;
    }
}

// Range excludes its end, so seeds 1 through 8 run.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomLayerRuns, ::testing::Range(1u, 9u));

TEST_F(LayersTree, ShowingAndHidingALayerLeaveTheContentsLayoutCached) {
    const NodeId anchor = child(root, placed(10, 10, 100, 30));
    const NodeId content = child(root, sized(300, 200));
    std::vector<NodeId> containers{content};
    for (int i = 0; i < 4; ++i) {
        containers.push_back(child(content, sized(300, 20)));
        child(containers.back(), sized(10, 10));
    }
    const NodeId popup = make(sized(100, 60));
    child(popup, sized(100, 20));
    lay_out();
    // True while every content node still holds a valid cached layout result.
    const auto content_cached = [&] {
        return std::all_of(containers.begin(), containers.end(),
                           [&](NodeId id) { return tree.get(id)->layout.cache.performed.valid; });
    };
    ASSERT_TRUE(content_cached());
    // Adding the popup as a trailing root child must leave the content's cache valid.
    tree.show_layer(root, popup, anchored(anchor));
    EXPECT_TRUE(content_cached());
    lay_out();
    EXPECT_EQ(tree.absolute_position(popup), (geometry::Point{10, 40}));
    // Removing the layer must leave the cache valid as well.
    tree.hide_layer(popup);
    EXPECT_TRUE(content_cached());
}
