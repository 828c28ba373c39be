// Scroll operations of the tree: can_scroll at the ends, wheel units, visible row ranges by
// binary search, row release and adoption with the refusals that keep the row map sound,
// and the changes `scroll` events report.
#include <gtest/gtest.h>

#include "engine_core/tree/tree.h"

using namespace zal::core;

namespace {

using layout::Dimension;

// Fixed length width and height. Every other style field keeps its default.
layout::LayoutStyle sized(float width, float height) {
    layout::LayoutStyle style;
    style.size = {Dimension::length(width), Dimension::length(height)};
    return style;
}

// A 100 x 200 scroll view over 100 x 500 content, and a 100 x 100 list of 1000 rows of 20.
struct ScrollFixture : ::testing::Test {
    // tree must be declared before the node members: members are initialised in declaration order,
    // and each node initialiser inserts into tree.
    Tree tree;
    NodeId root = tree.insert(ContainerKind{}, sized(400, 300), {});
    NodeId view = tree.insert(ScrollViewKind{}, sized(100, 200), {});
    NodeId content = tree.insert(BoxKind{}, sized(100, 500), {});
    NodeId list = tree.insert(VirtualListKind{}, sized(100, 100), {});

    // Links the nodes and lays them out once. Scroll maxima and thumbs depend on laid-out sizes,
    // so any test that changes the structure calls lay_out again.
    ScrollFixture() {
        tree.try_add_child(root, view);
        tree.try_add_child(view, content);
        tree.try_add_child(root, list);
        rows().item_count = 1000;
        rows().item_extent = 20.0;
        lay_out();
    }
    void lay_out() {
        tree.compute_layout(root, {layout::AvailableSpace::definite(400), layout::AvailableSpace::definite(300)});
    }
    // A mutable reference into the node's kind variant. std::get throws bad_variant_access if the
    // node is not a virtual list.
    VirtualListState& rows() { return std::get<VirtualListKind>(tree.get_mut(list)->kind).list; }
    double view_offset() { return std::get<ScrollViewKind>(tree.get(view)->kind).scroll.offset.current(); }
    // A fresh, detached box with a default style, used as a candidate row.
    NodeId row() { return tree.insert(BoxKind{}, {}, {}); }
};

struct CanScrollCase {
    double offset, delta;
    bool moves;
};

class CanScroll : public ScrollFixture, public ::testing::WithParamInterface<CanScrollCase> {};

TEST_P(CanScroll, ViewAndListAlike) {
    const CanScrollCase& c = GetParam();
    // The view's maximum is 300; the list's is 19900: the same case scaled.
    std::get<ScrollViewKind>(tree.get_mut(view)->kind).scroll.offset.set(c.offset);
    // The view's offset is mapped to the same fraction of the list's maximum: 150 becomes 9950 and
    // 300 becomes 19900.
    rows().offset.set(c.offset / 300.0 * 19900.0);
    EXPECT_EQ(tree.can_scroll(view, c.delta), c.moves);
    EXPECT_EQ(tree.can_scroll(list, c.delta), c.moves);
}

// At 0 only a positive delta moves and at the maximum of 300 only a negative one moves. A zero
// delta never moves, even in the middle.
INSTANTIATE_TEST_SUITE_P(Ends, CanScroll,
                         ::testing::Values(CanScrollCase{0, 1, true}, CanScrollCase{0, -1, false},
                                           CanScrollCase{0, 0, false}, CanScrollCase{150, 0, false},
                                           CanScrollCase{150, -1, true}, CanScrollCase{300, 1, false},
                                           CanScrollCase{300, -1, true}));

// With the content detached, the view has nothing to scroll, so max_scroll is empty and
// scroll_scroll_view_by leaves the offset at 0. The remaining calls aim scroll operations at a
// container or a box and are all refused: false, the empty range {0, 0}, or a refused adoption.
TEST_F(ScrollFixture, NothingScrollsWithoutContentOrForOtherKinds) {
    tree.detach(content);
    lay_out();
    EXPECT_FALSE(tree.max_scroll(view));
    EXPECT_FALSE(tree.can_scroll(view, 10));
    tree.scroll_scroll_view_by(view, 10);
    EXPECT_EQ(view_offset(), 0.0);
    EXPECT_FALSE(tree.can_scroll(root, 10));
    EXPECT_FALSE(tree.scroll_by_key(content, input::NamedKey::end));
    EXPECT_EQ(tree.virtual_list_visible(root), (std::pair<uint64_t, uint64_t>{0, 0}));
    EXPECT_FALSE(tree.virtual_list_adopt(root, 0, row()));
}

// The pointer position picks the target: (50, 50) lands in the view and (150, 50) in the list at x
// 100. A line delta of -1 moves the offset forward by 20, and 5 pixels moves it back by 5, to 15.
// The list's -2 lines give 40.
TEST_F(ScrollFixture, AWheelLineIsTwentyPixels) {
    tree.dispatch(root, input::Wheel{input::WheelUnit::lines, 0.0, -1.0, 50.0, 50.0});
    EXPECT_EQ(view_offset(), 20.0);
    tree.dispatch(root, input::Wheel{input::WheelUnit::pixels, 0.0, 5.0, 50.0, 50.0});
    EXPECT_EQ(view_offset(), 15.0);
    tree.dispatch(root, input::Wheel{input::WheelUnit::lines, 0.0, -2.0, 150.0, 50.0});
    EXPECT_EQ(rows().offset.current(), 40.0);
}

// Two scrolls, to 120 and then back to 100, produce a single change from 0 to 100.
// take_scroll_changes empties the queue, so the second call returns nothing.
TEST_F(ScrollFixture, ScrollChangesAreReportedOnce) {
    EXPECT_TRUE(tree.take_scroll_changes().empty());
    tree.scroll_scroll_view_by(view, 120);
    tree.scroll_scroll_view_by(view, -20);
    rows().offset.set(60);  // lists report nothing
    const auto changes = tree.take_scroll_changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].node, view);
    EXPECT_EQ(changes[0].old_offset, 0.0);
    EXPECT_EQ(changes[0].new_offset, 100.0);
    EXPECT_TRUE(tree.take_scroll_changes().empty());
}

// The animation heads for 250 when a scroll of 1000 arrives. The scroll clamps the current offset
// to the maximum of 300 and sets needs_redraw, but leaves the animation running.
TEST_F(ScrollFixture, ScrollingSetsNeedsRedrawAndKeepsARunningAnimation) {
    Animated<double>& offset = std::get<ScrollViewKind>(tree.get_mut(view)->kind).scroll.offset;
    offset.animate_to(250.0, MotionCurve::linear(), Instant{}, std::chrono::seconds(1), std::nullopt);
    tree.needs_redraw = false;
    tree.scroll_scroll_view_by(view, 1000);
    EXPECT_TRUE(tree.needs_redraw);
    EXPECT_EQ(view_offset(), 300.0);
    EXPECT_TRUE(std::get<ScrollViewKind>(tree.get(view)->kind).scroll.offset.is_running());
}

// When extent is set, rows are uniform and measured is ignored. Otherwise measured holds each
// row's start plus the total, so n rows need n + 1 entries.
struct VisibleCase {
    const char* name;
    std::optional<double> extent;       // none: the measured offsets below
    std::vector<double> measured;       // start offsets of rows 0..n, the total last
    uint64_t count;
    double offset;
    std::pair<uint64_t, uint64_t> want;
};

class Visible : public ScrollFixture, public ::testing::WithParamInterface<VisibleCase> {};

// The result is a half-open range [first, last) over a 100-high viewport. With rows of 20 at
// offset 30, the viewport spans 30..130: row 1 (20..40) is the first it meets and row 6 (120..140)
// the last, giving {1, 7}. At offset 20, row 6 starts exactly at the bottom edge 120, only
// touches, and is left out: {1, 6}. For ten million rows of 3 at offset 29,999,900, the first row
// is 29,999,900 / 3 rounded down, 9,999,966.
TEST_P(Visible, RowsIntersectingTheViewport) {
    const VisibleCase& c = GetParam();
    rows().item_count = c.count;
    rows().item_extent = c.extent;
    rows().row_offsets = c.measured;
    rows().offset.set(c.offset);
    // In the measured case, offset 55 views 55..155. Row 1 (10..60) and row 3 (70..200) overlap it
    // and row 4 (200..210) does not, giving {1, 4}. Rows 0 and 1 of zero height at 0 only touch
    // the top, so that case starts at 2. When no offsets are measured, the result is the empty
    // range at the count.
    EXPECT_EQ(tree.virtual_list_visible(list), c.want);
}

// The list is 100 high.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Visible,
    ::testing::Values(
        VisibleCase{"top", 20.0, {}, 1000, 0, {0, 5}},
        VisibleCase{"between_rows", 20.0, {}, 1000, 30, {1, 7}},
        VisibleCase{"edges_only_touch", 20.0, {}, 1000, 20, {1, 6}},
        VisibleCase{"end", 20.0, {}, 1000, 19900, {995, 1000}},
        VisibleCase{"fewer_rows_than_the_view", 20.0, {}, 3, 0, {0, 3}},
        VisibleCase{"no_rows", 20.0, {}, 0, 0, {0, 0}},
        VisibleCase{"ten_million", 3.0, {}, 10'000'000, 29'999'900, {9'999'966, 10'000'000}},
        VisibleCase{"measured", std::nullopt, {0, 10, 60, 70, 200, 210}, 5, 55, {1, 4}},
        VisibleCase{"measured_zero_height_rows_at_the_top_only_touch", std::nullopt, {0, 0, 0, 50, 50}, 4, 0, {2, 4}},
        VisibleCase{"measured_unknown", std::nullopt, {}, 5, 0, {5, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// An adopted row gets the list's full width and the 20-pixel item extent as its height, and layout
// places it at its index times 20: 60 for row 3 and 80 for row 4. Releasing outside the range
// starting at 4 drops row 3, clears its parent and clears the focus and hover that pointed at it.
// The empty range (0, 0) releases every row that is left.
TEST_F(ScrollFixture, AdoptedRowsTakeTheirIndexsExtentAndReleasedOnesLoseInteraction) {
    const NodeId a = row(), b = row();
    ASSERT_TRUE(tree.virtual_list_adopt(list, 3, a));
    ASSERT_TRUE(tree.virtual_list_adopt(list, 4, b));
    EXPECT_EQ(tree.get(a)->layout_style.size.width, Dimension::percent(1.0f));
    EXPECT_EQ(tree.get(a)->layout_style.size.height, Dimension::length(20.0f));
    lay_out();
    EXPECT_EQ(tree.layout(a).y, 60.0f);
    EXPECT_EQ(tree.layout(b).y, 80.0f);
    tree.focused = a;
    tree.hovered = a;
    EXPECT_EQ(tree.virtual_list_release_outside(list, 4, 10), std::vector<NodeId>{a});
    EXPECT_FALSE(tree.get(a)->parent);
    EXPECT_FALSE(tree.focused);
    EXPECT_FALSE(tree.hovered);
    EXPECT_EQ(rows().rows.size(), 1u);
    EXPECT_EQ(tree.virtual_list_release_outside(list, 0, 0), std::vector<NodeId>{b});
    EXPECT_TRUE(rows().rows.empty());
}

// Each refused call leaves the map and the children unchanged. That is why the final state holds
// only shown, once, even though it was adopted a second time.
TEST_F(ScrollFixture, AdoptionRefusesWhatWouldBreakTheRowMap) {
    const NodeId shown = row();
    ASSERT_TRUE(tree.virtual_list_adopt(list, 0, shown));
    EXPECT_FALSE(tree.virtual_list_adopt(list, 1, list));     // itself
    EXPECT_FALSE(tree.virtual_list_adopt(list, 1, root));     // an ancestor, and the window root
    EXPECT_FALSE(tree.virtual_list_adopt(list, 1, shown));    // already row 0
    EXPECT_FALSE(tree.virtual_list_adopt(list, 0, row()));    // row 0 is taken
    EXPECT_FALSE(tree.virtual_list_adopt(list, 1000, row()));  // past the last row
    // Adopting the same node at the same index again reports success and adds no duplicate child.
    EXPECT_TRUE(tree.virtual_list_adopt(list, 0, shown));     // the same again changes nothing
    EXPECT_EQ(rows().rows, (std::map<uint64_t, NodeId>{{0, shown}}));
    EXPECT_EQ(tree.get(list)->children, std::vector<NodeId>{shown});
}

// A row that was moved under another parent, or destroyed, is dropped from the map but not
// returned as released. The moved row keeps its new parent, and the untouched row at index 2
// stays.
TEST_F(ScrollFixture, RowsGoneElsewhereAreForgottenNotTakenBack) {
    const NodeId moved = row(), destroyed = row(), kept = row();
    tree.virtual_list_adopt(list, 0, moved);
    tree.virtual_list_adopt(list, 1, destroyed);
    tree.virtual_list_adopt(list, 2, kept);
    tree.try_add_child(content, moved);
    tree.destroy(destroyed);
    EXPECT_TRUE(tree.virtual_list_release_outside(list, 0, 5).empty());
    EXPECT_EQ(rows().rows, (std::map<uint64_t, NodeId>{{2, kept}}));
    EXPECT_EQ(tree.get(moved)->parent, content);
}

// With an extent of 1, the 1000 rows are 1000 high in a 100-high list, so the maximum offset is
// 900 and layout pulls 19900 down to it.
TEST_F(ScrollFixture, LayoutKeepsAListsOffsetWithinItsRows) {
    rows().offset.set(19900);
    rows().item_extent = 1.0;
    lay_out();
    EXPECT_EQ(rows().offset.current(), 900.0);
}

TEST_F(ScrollFixture, ThumbGrabsReachSixPixelsAroundTheThumb) {
    // The view's thumb: x 94-98, y 2-80.4. The list at x 100: x 194-198, y 2-34.
    EXPECT_TRUE(tree.grabs_scroll_view_thumb(view, {88, 40}));
    // The thumb starts at x 94, so 88 is exactly 6 to its left and 87.9 is just beyond that reach.
    EXPECT_FALSE(tree.grabs_scroll_view_thumb(view, {87.9, 40}));
    // The thumb ends at y 80.4, and 80.4 + 6 = 86.4 is the last point that grabs it.
    EXPECT_TRUE(tree.grabs_scroll_view_thumb(view, {96, 86.4}));
    EXPECT_FALSE(tree.grabs_scroll_view_thumb(view, {96, 86.5}));
    EXPECT_TRUE(tree.grabs_virtual_list_thumb(list, {204, 40}));
    // The list's thumb ends at y 34, so 40.1 is past the 6-pixel reach even though x 196 lies on
    // the thumb.
    EXPECT_FALSE(tree.grabs_virtual_list_thumb(list, {196, 40.1}));
    // Asking for a list thumb on a scroll view is refused.
    EXPECT_FALSE(tree.grabs_virtual_list_thumb(view, {96, 10}));
}

}  // namespace
