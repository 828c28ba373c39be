// Docking in the engine: the side words, the inline panel list, the active-index rule of
// take_out_of_zone, Tree::apply_active_tab and zone_at.
#include <gtest/gtest.h>

#include <vector>

#include "engine_core/dock.h"
#include "engine_core/tree/tree.h"
#include "tree_styles.h"

using namespace zal::core;
using namespace zal::core::test_support;

namespace {

// `left` (0..100) and `center` (100..300) are the children that tests register as zone containers;
// `dock` is the state under test.
struct DockTree : ::testing::Test {
    Tree tree;
    DockState dock;
    NodeId root = tree.insert(ContainerKind{}, placed(0, 0, 400, 300), {});
    NodeId left = child(root, placed(0, 0, 100, 300));
    NodeId center = child(root, placed(100, 0, 200, 300));

    // make() leaves the node unattached; child() attaches it and records a failure if refused.
    NodeId make(layout::LayoutStyle style = {}) { return tree.insert(BoxKind{}, std::move(style), {}); }
    NodeId child(NodeId parent, layout::LayoutStyle style = {}) {
        const NodeId id = make(std::move(style));
        EXPECT_TRUE(tree.try_add_child(parent, id));
        return id;
    }
    std::vector<NodeId> kids(NodeId id) const {
        const auto span = tree.content_children(id);
        return {span.begin(), span.end()};
    }
    // Dereferences the zone unchecked, so the side must already be registered.
    std::vector<NodeId> panels(DockSide side) const {
        const DockZone& zone = *dock.layout.zone(side);
        return {zone.panels.begin(), zone.panels.end()};
    }
    size_t active(DockSide side) const { return dock.layout.zone(side)->active; }
    // dock_panel gives a falsy result on success, so EXPECT_FALSE asserts that each panel docked.
    std::vector<NodeId> docked(DockSide side, size_t count) {
        std::vector<NodeId> made;
        for (size_t i = 0; i < count; ++i) {
            made.push_back(make());
            EXPECT_FALSE(dock.dock_panel(tree, side, made.back()));
        }
        return made;
    }
    void lay_out() {
        tree.compute_layout(root, {layout::AvailableSpace::definite(400), layout::AvailableSpace::definite(300)});
    }
};

}  // namespace

// Every word in dock_side_words must round-trip to its own index. Variants in case or spacing, the
// empty string and other spellings are refused. Message names are capitalised.
TEST(DockSideWords, ParseIsExactAndCaseSensitive) {
    for (size_t code = 0; code < dock_side_count; ++code) {
        EXPECT_EQ(parse_dock_side(dock_side_words[code]), DockSide(code));
    }
    for (const char* word : {"Left", "LEFT", "left ", "", "centre"}) EXPECT_FALSE(parse_dock_side(word)) << word;
    EXPECT_EQ(dock_side_message_name(DockSide::left), "Left");
    EXPECT_EQ(dock_side_message_name(DockSide::center), "Center");
}

// The fifth push moves the storage to the heap. From 0..5, erase_at(0) leaves 1..5 and erase_at(2)
// then removes 3, giving 1, 2, 4, 5. Copies are independent, moves keep the contents, and
// assigning a one-element list over a heap list leaves one element.
TEST(InlineVector, KeepsFourInlineAndGrowsBeyond) {
    InlineVector<NodeId, 4> list;
    for (uint32_t i = 0; i < 4; ++i) list.push_back({i, 1});
    EXPECT_FALSE(list.on_heap());
    list.push_back({4, 1});
    list.push_back({5, 1});
    EXPECT_TRUE(list.on_heap());
    list.erase_at(0);
    list.erase_at(2);
    const std::vector<uint32_t> expected{1, 2, 4, 5};
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[i].slot, expected[i]);

    InlineVector<NodeId, 4> copy = list;
    copy.push_back({9, 1});
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(copy.size(), 5u);
    InlineVector<NodeId, 4> moved = std::move(copy);
    EXPECT_EQ(moved.size(), 5u);
    EXPECT_EQ(moved[4].slot, 9u);
    InlineVector<NodeId, 4> small;
    small.push_back({7, 1});
    moved = small;
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].slot, 7u);
}

// `count` panels docked, `active` chosen, the panel at `removed` taken out, and the active index
// expected afterwards.
struct ActiveRule {
    size_t count, active, removed, expected_active;
};

class TakeOutOfZone : public DockTree, public ::testing::WithParamInterface<ActiveRule> {};

TEST_P(TakeOutOfZone, FollowsTheActiveIndexRule) {
    const ActiveRule rule = GetParam();
    dock.add_dock_zone(tree, DockSide::left, left, 100);
    const std::vector<NodeId> made = docked(DockSide::left, rule.count);
    ASSERT_FALSE(dock.set_active_panel(tree, DockSide::left, rule.active));
    dock.take_out_of_zone(tree, made[rule.removed], DockSide::left);
    EXPECT_EQ(active(DockSide::left), rule.expected_active);
    std::vector<NodeId> rest = made;
    rest.erase(rest.begin() + ptrdiff_t(rule.removed));
    EXPECT_EQ(panels(DockSide::left), rest);
    if (rest.empty()) {
        EXPECT_TRUE(kids(left).empty());
    } else {
        // The container shows exactly the new active panel.
        EXPECT_EQ(kids(left), std::vector{rest[rule.expected_active]});
    }
    // Taken out, not freed and not collectible: the caller decides what becomes of it.
    EXPECT_TRUE(tree.contains(made[rule.removed]));
    EXPECT_FALSE(tree.get(made[rule.removed])->parent);
    EXPECT_FALSE(tree.is_collectible(made[rule.removed]));
}

// Removing before the active panel shifts it down (3, 1, 0 → 0). Removing the active one keeps its
// index, which now points at the next panel (3, 1, 1 → 1), or clamps to the new last (2, 1, 1 →
// 0). Removing after it changes nothing. Removing the only panel leaves index 0 over an empty
// zone.
INSTANTIATE_TEST_SUITE_P(ActiveRules, TakeOutOfZone,
                         ::testing::Values(ActiveRule{3, 1, 0, 0}, ActiveRule{3, 1, 1, 1}, ActiveRule{2, 1, 1, 0},
                                           ActiveRule{3, 2, 2, 1}, ActiveRule{3, 0, 2, 0}, ActiveRule{1, 0, 0, 0},
                                           ActiveRule{6, 5, 0, 4}, ActiveRule{6, 2, 5, 2}));

TEST_F(DockTree, MoreThanFourPanelsSpillToTheHeap) {
    dock.add_dock_zone(tree, DockSide::left, left, 100);
    const std::vector<NodeId> made = docked(DockSide::left, 4);
    EXPECT_FALSE(dock.layout.zone(DockSide::left)->panels.on_heap());
    docked(DockSide::left, 1);
    EXPECT_TRUE(dock.layout.zone(DockSide::left)->panels.on_heap());
    EXPECT_EQ(panels(DockSide::left).size(), 5u);
}

// `strip` is a non-panel child. Showing index 1 appends b after it and leaves a out.
TEST_F(DockTree, ApplyActiveTabLeavesOtherChildrenAlone) {
    const NodeId strip = child(left), a = make(), b = make();
    DockZone zone;
    zone.panels.push_back(a);
    zone.panels.push_back(b);
    zone.active = 1;
    tree.apply_active_tab(left, zone);
    EXPECT_EQ(kids(left), (std::vector{strip, b}));
    const NodeId footer = child(left);
    // An active panel that is a child already keeps its place.
    tree.apply_active_tab(left, zone);
    EXPECT_EQ(kids(left), (std::vector{strip, b, footer}));
    // With the index past the end there is no active panel: every panel leaves.
    zone.active = 2;
    tree.apply_active_tab(left, zone);
    EXPECT_EQ(kids(left), (std::vector{strip, footer}));
}

// Even with no container to change, the call still sets needs_redraw, and the panel stays
// unparented.
TEST_F(DockTree, ApplyActiveTabWithAMissingContainerOnlyAsksForARedraw) {
    const NodeId gone = make(), a = make();
    tree.destroy(gone);
    DockZone zone;
    zone.panels.push_back(a);
    tree.needs_redraw = false;
    tree.apply_active_tab(gone, zone);
    EXPECT_TRUE(tree.needs_redraw);
    EXPECT_FALSE(tree.get(a)->parent);
}

// Docking two leaves made[1] shown and made[0] hidden. Putting `left` under made[0] means showing
// made[0] in `left` would nest it inside itself. The call still succeeds, but made[0] stays
// detached and `left` stays out of its subtree.
TEST_F(DockTree, AHiddenPanelGivenItsContainerIsNotShownInsideItself) {
    dock.add_dock_zone(tree, DockSide::left, left, 100);
    const std::vector<NodeId> made = docked(DockSide::left, 2);
    // The hidden panel takes the container's subtree (as Node.add_child may do).
    ASSERT_TRUE(tree.try_add_child(made[0], left));
    EXPECT_FALSE(dock.set_active_panel(tree, DockSide::left, 0));
    EXPECT_FALSE(tree.get(made[0])->parent);
    EXPECT_FALSE(tree.is_ancestor_or_self(left, made[0]));
}

// Each refusal leaves the zone's panel list empty.
TEST_F(DockTree, DockingRefusesCyclesAndUnregisteredSides) {
    dock.add_dock_zone(tree, DockSide::left, left, 100);
    EXPECT_EQ(dock.dock_panel(tree, DockSide::right, make()), DockRefusal::no_zone);
    EXPECT_EQ(dock.dock_panel(tree, DockSide::left, left), DockRefusal::cycle);
    EXPECT_EQ(dock.dock_panel(tree, DockSide::left, root), DockRefusal::cycle);
    EXPECT_EQ(dock.set_active_panel(tree, DockSide::left, 0), DockRefusal::index_out_of_range);
    EXPECT_EQ(dock.undock_panel(tree, make()), DockRefusal::not_docked);
    EXPECT_TRUE(panels(DockSide::left).empty());
}

// Docking succeeds with the container destroyed, and it clears the collectible mark set just
// before.
TEST_F(DockTree, DockingAPanelWithoutItsContainerKeepsItAlive) {
    dock.add_dock_zone(tree, DockSide::left, left, 100);
    const NodeId a = make();
    tree.detach_collectible(a);
    tree.destroy(left);
    EXPECT_FALSE(dock.dock_panel(tree, DockSide::left, a));
    EXPECT_EQ(panels(DockSide::left), std::vector{a});
    EXPECT_FALSE(tree.is_collectible(a));
}

// Destroying made[0] (the drag source) and made[2] (the shown one), then calling forget_freed,
// leaves made[1] as the only panel, shown in `left`, with the drag cleared.
TEST_F(DockTree, ForgetFreedDropsFreedPanelsAndTheirDrag) {
    dock.add_dock_zone(tree, DockSide::left, left, 100);
    const std::vector<NodeId> made = docked(DockSide::left, 3);
    ASSERT_TRUE(dock.start_drag(tree, made[0]));
    tree.destroy(made[0]);
    tree.destroy(made[2]);  // the shown one
    dock.forget_freed(tree);
    EXPECT_EQ(panels(DockSide::left), std::vector{made[1]});
    EXPECT_EQ(kids(left), std::vector{made[1]});
    EXPECT_FALSE(dock.drag);
}

// `deep` spans x 100 + 10 + 5 = 115..135, so (117, 17) hits it. The walk up reaches `inner`
// (right) before `center`. (350, 50) is inside no container.
TEST_F(DockTree, ZoneAtWalksUpFromTheHitToTheFirstContainer) {
    const NodeId inner = child(center, placed(10, 10, 50, 50));
    const NodeId deep = child(inner, placed(5, 5, 20, 20));
    dock.add_dock_zone(tree, DockSide::center, center, 100);
    dock.add_dock_zone(tree, DockSide::left, left, 100);
    dock.add_dock_zone(tree, DockSide::right, inner, 100);
    lay_out();
    EXPECT_EQ(dock.zone_at(tree, root, {50, 50}), DockSide::left);
    EXPECT_EQ(dock.zone_at(tree, root, {200, 200}), DockSide::center);
    EXPECT_EQ(dock.zone_at(tree, root, {117, 17}), DockSide::right);  // through `deep`
    EXPECT_TRUE(tree.hit_test(root, {117, 17}) == deep);
    EXPECT_FALSE(dock.zone_at(tree, root, {350, 50}));
    // One container for two sides: the first registration wins.
    dock.add_dock_zone(tree, DockSide::top, left, 100);
    EXPECT_EQ(dock.zone_at(tree, root, {50, 50}), DockSide::left);
}

// Re-registering left on `center` returns the hidden panels and makes them collectible. The shown
// made[2] stays in the old container. The zone restarts empty with size 50, and only `center` is
// listed as a container.
TEST_F(DockTree, RegisteringASideAgainReleasesItsHiddenPanels) {
    dock.add_dock_zone(tree, DockSide::left, left, 100);
    const std::vector<NodeId> made = docked(DockSide::left, 3);
    const std::vector<NodeId> released = dock.add_dock_zone(tree, DockSide::left, center, 50);
    EXPECT_EQ(released, (std::vector{made[0], made[1]}));
    for (const NodeId id : released) EXPECT_TRUE(tree.is_collectible(id));
    EXPECT_EQ(kids(left), std::vector{made[2]});
    EXPECT_TRUE(panels(DockSide::left).empty());
    EXPECT_EQ(dock.layout.zone(DockSide::left)->size, 50);
    ASSERT_EQ(dock.zone_containers.size(), 1u);
    EXPECT_EQ(dock.zone_containers[0].second, center);
}
