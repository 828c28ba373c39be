// Tree::dispatch with shown layers: dismissal by outside presses and Escape, modal blocking of
// presses and hover beneath, and Tab staying inside a modal layer.
#include <gtest/gtest.h>

#include "engine_core/tree/tree.h"
#include "tree_styles.h"

using namespace zal::core;
using namespace zal::core::test_support;
using namespace zal::core::input;

namespace {

// The 400×300 root holds the content; show() adds layers above it. `tree.focused`, `pressed`,
// `hovered` and `pending_dismiss` are the state the tests inspect.
struct LayerFixture : ::testing::Test {
    Tree tree;
    NodeId root = tree.insert(ContainerKind{}, placed(0, 0, 400, 300), {});
    // Content: a button at (0, 0) 100x100 and an anchor at (200, 0) 50x50.
    NodeId button = child(root, placed(0, 0, 100, 100));
    NodeId anchor = child(root, placed(200, 0, 50, 50));

    // EXPECT_TRUE records a failure, without aborting, if the tree refuses the attachment.
    NodeId child(NodeId parent, layout::LayoutStyle style) {
        const NodeId id = tree.insert(BoxKind{}, std::move(style), {});
        EXPECT_TRUE(tree.try_add_child(parent, id));
        return id;
    }
    // Shown layers are the root's last children, with their metadata in `layers`.
    NodeId show(layout::LayoutStyle style, OverlayMeta meta) {
        const NodeId layer = tree.insert(BoxKind{}, std::move(style), {});
        EXPECT_TRUE(tree.show_layer(root, layer, meta));
        return layer;
    }
    // Each test calls this after adding its layers and before any pointer event, so hits are
    // tested against computed boxes.
    void lay_out() {
        tree.compute_layout(root, {layout::AvailableSpace::definite(400), layout::AvailableSpace::definite(300)});
    }
    // Without a third argument the press uses the primary button.
    DispatchOutcome press(double x, double y, uint8_t b = button::primary) {
        return tree.dispatch(root, PointerPressed{x, y, b});
    }
};

}  // namespace

// (50, 50) lies outside both layers, so both are queued topmost first. The press is then
// swallowed: nothing is pressed and focus stays on anchor.
TEST_F(LayerFixture, OutsidePressQueuesDismissTopmostFirstAndReachesNothing) {
    const NodeId lower = show(placed(0, 200, 50, 50), {});
    const NodeId upper = show(placed(300, 200, 50, 50), {});
    lay_out();
    tree.focused = anchor;
    EXPECT_TRUE(std::holds_alternative<NoOutcome>(press(50, 50)));
    EXPECT_EQ(tree.pending_dismiss, (std::vector{upper, lower}));
    EXPECT_FALSE(tree.pressed.has_value());
    EXPECT_EQ(tree.focused, anchor);
    // The release over the button clicks nothing: the press never reached it.
    EXPECT_TRUE(std::holds_alternative<NoOutcome>(tree.dispatch(root, PointerReleased{50, 50, button::primary})));
}

// (10, 210) lies inside the lower layer (0..50 × 200..250) but outside the upper one. The walk
// from the top queues the upper layer and stops at the lower.
TEST_F(LayerFixture, PressInsideALayerStopsTheWalkAndPresses) {
    show(placed(0, 200, 50, 50), {});
    const NodeId upper = show(placed(300, 200, 50, 50), {});
    lay_out();
    // Inside the lower layer: the upper one (outside) is dismissed, the press still ends.
    press(10, 210);
    EXPECT_EQ(tree.pending_dismiss, (std::vector{upper}));
    tree.pending_dismiss.clear();
    // Inside the upper layer: nothing is dismissed and the layer is pressed.
    press(310, 210);
    EXPECT_TRUE(tree.pending_dismiss.empty());
    ASSERT_TRUE(tree.pressed.has_value());
    EXPECT_EQ(tree.pressed->node, upper);
}

// The press lands outside the layer (y 60..140) but on its anchor (200..250 × 0..50). That exempts
// it from dismissal and lets the anchor be pressed.
TEST_F(LayerFixture, PressOnTheAnchorDoesNotDismiss) {
    OverlayMeta meta;
    meta.anchor = anchor;
    show(placed(200, 60, 80, 80), meta);
    lay_out();
    press(210, 10);
    EXPECT_TRUE(tree.pending_dismiss.empty());
    ASSERT_TRUE(tree.pressed.has_value());
    EXPECT_EQ(tree.pressed->node, anchor);
}

// With the only layer not dismissible, an outside press passes through to the content beneath.
TEST_F(LayerFixture, NonDismissibleLayerIgnoresOutsidePresses) {
    OverlayMeta meta;
    meta.dismissible = false;
    show(placed(0, 200, 50, 50), meta);
    lay_out();
    press(50, 50);
    EXPECT_TRUE(tree.pending_dismiss.empty());
    ASSERT_TRUE(tree.pressed.has_value());
    EXPECT_EQ(tree.pressed->node, button);
}

// Escape skips the non-dismissible top layer and queues only the next dismissible one, not every
// one below.
TEST_F(LayerFixture, EscapeQueuesTheTopmostDismissibleLayerOnly) {
    const NodeId lower = show(placed(0, 200, 50, 50), {});
    OverlayMeta fixed;
    fixed.dismissible = false;
    show(placed(300, 200, 50, 50), fixed);
    lay_out();
    tree.dispatch(root, KeyPressed{false, NamedKey::escape});
    EXPECT_EQ(tree.pending_dismiss, (std::vector{lower}));
}

// The modal layer spans 100..200 × 100..200. Input hit tests outside it find nothing, even over
// the non-modal layer at (310, 210), so hover clears and presses do nothing. `under` exists only
// to sit beneath the modal layer.
TEST_F(LayerFixture, ModalLayerBlocksPressHoverAndStopsTheDismissalWalk) {
    OverlayMeta under_meta;
    const NodeId under = show(placed(300, 200, 50, 50), under_meta);
    OverlayMeta modal_meta;
    modal_meta.modal = true;
    modal_meta.dismissible = false;
    const NodeId modal = show(placed(100, 100, 100, 100), modal_meta);
    lay_out();
    EXPECT_EQ(tree.hit_test_input(root, {50, 50}), std::nullopt);
    EXPECT_EQ(tree.hit_test_input(root, {310, 210}), std::nullopt);  // a layer beneath the modal one
    EXPECT_EQ(tree.hit_test_input(root, {150, 150}), modal);
    EXPECT_EQ(tree.hit_test(root, {50, 50}), button);  // the plain hit test ignores modality

    tree.dispatch(root, PointerMoved{50, 50});
    EXPECT_EQ(tree.hovered, std::nullopt);
    press(50, 50);
    EXPECT_FALSE(tree.pressed.has_value());
    EXPECT_TRUE(tree.pending_dismiss.empty());  // the walk stops at the modal layer
    press(150, 150);
    ASSERT_TRUE(tree.pressed.has_value());
    EXPECT_EQ(tree.pressed->node, modal);
    (void)under;
}

// A modal layer that is dismissible is still queued by an outside press, and that press still
// reaches nothing.
TEST_F(LayerFixture, DismissibleModalLayerIsDismissedByAnOutsidePress) {
    OverlayMeta meta;
    meta.modal = true;
    const NodeId modal = show(placed(100, 100, 100, 100), meta);
    lay_out();
    press(50, 50);
    EXPECT_EQ(tree.pending_dismiss, (std::vector{modal}));
    EXPECT_FALSE(tree.pressed.has_value());
}

// From the content, `button` is the only focusable node outside layers, so Tab keeps returning to
// it. A lone focusable inside a layer likewise keeps focus. Once a modal layer is shown, Tab from
// the content jumps into it and cycles first → second → first, each step reported as a
// FocusChange.
TEST_F(LayerFixture, TabStaysInsideAModalLayerAndSkipsLayersFromTheRoot) {
    tree.get_mut(button)->access.focusable = true;
    OverlayMeta plain;
    const NodeId popup = show(placed(300, 200, 50, 50), plain);
    const NodeId in_popup = child(popup, placed(0, 0, 10, 10));
    tree.get_mut(in_popup)->access.focusable = true;
    lay_out();
    // From the root content, shown layers are not entered.
    for (int i = 0; i < 3; ++i) {
        tree.dispatch(root, KeyPressed{false, NamedKey::tab});
        EXPECT_EQ(tree.focused, button);
    }
    // Inside a non-modal layer, Tab cycles inside that layer.
    tree.focused = in_popup;
    tree.dispatch(root, KeyPressed{false, NamedKey::tab});
    EXPECT_EQ(tree.focused, in_popup);

    OverlayMeta modal_meta;
    modal_meta.modal = true;
    const NodeId modal = show(placed(100, 100, 100, 100), modal_meta);
    const NodeId first = child(modal, placed(0, 0, 10, 10));
    const NodeId second = child(modal, placed(20, 0, 10, 10));
    tree.get_mut(first)->access.focusable = true;
    tree.get_mut(second)->access.focusable = true;
    tree.focused = button;
    std::vector<NodeId> order;
    for (int i = 0; i < 3; ++i) {
        const DispatchOutcome outcome = tree.dispatch(root, KeyPressed{false, NamedKey::tab});
        EXPECT_TRUE(std::holds_alternative<FocusChange>(outcome));
        order.push_back(*tree.focused);
    }
    EXPECT_EQ(order, (std::vector{first, second, first}));
}

// A middle release gives no outcome, and a secondary one gives SecondaryClick on the button. A
// primary press on the button released over the anchor (210, 10) clicks nothing but still clears
// `pressed`.
TEST_F(LayerFixture, ClickOutcomesByButtonAndTarget) {
    lay_out();
    press(10, 10, button::middle);
    EXPECT_TRUE(std::holds_alternative<NoOutcome>(tree.dispatch(root, PointerReleased{10, 10, button::middle})));
    press(10, 10, button::secondary);
    const DispatchOutcome secondary = tree.dispatch(root, PointerReleased{10, 10, button::secondary});
    ASSERT_TRUE(std::holds_alternative<SecondaryClick>(secondary));
    EXPECT_EQ(std::get<SecondaryClick>(secondary).node, button);
    press(10, 10);
    EXPECT_TRUE(std::holds_alternative<NoOutcome>(tree.dispatch(root, PointerReleased{210, 10, button::primary})));
    EXPECT_FALSE(tree.pressed.has_value());
    // Enter with nothing focused: nothing; with a focused node: its click.
    EXPECT_TRUE(std::holds_alternative<NoOutcome>(tree.dispatch(root, KeyPressed{false, NamedKey::enter})));
    tree.set_focus_to(anchor);
    // Space on the focused anchor yields a Click for it.
    const DispatchOutcome enter = tree.dispatch(root, KeyPressed{false, NamedKey::space});
    ASSERT_TRUE(std::holds_alternative<Click>(enter));
    EXPECT_EQ(std::get<Click>(enter).node, anchor);
}

// cancel_press returns the pressed node and drops capture; a second call finds nothing. Destroying
// the captured node clears capture, capture cannot be set on a freed id, and activating it gives
// no outcome.
TEST_F(LayerFixture, CapturedAndPressedStateFollowsTheTree) {
    lay_out();
    press(10, 10);
    tree.set_pointer_capture(button);
    EXPECT_EQ(tree.captured, button);
    EXPECT_EQ(tree.cancel_press(), button);
    EXPECT_EQ(tree.captured, std::nullopt);
    EXPECT_EQ(tree.cancel_press(), std::nullopt);
    tree.set_pointer_capture(button);
    tree.destroy(button);
    EXPECT_EQ(tree.captured, std::nullopt);
    tree.set_pointer_capture(button);  // a freed node clears capture instead
    EXPECT_EQ(tree.captured, std::nullopt);
    EXPECT_TRUE(std::holds_alternative<NoOutcome>(tree.activate(button)));
}
