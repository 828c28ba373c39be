// A grid keeps its placement between runs: changing a few items lays out only those items and
// the ones whose rows moved, and every result equals a fresh layout of the same tree.
#include <gtest/gtest.h>

#include <random>

#include "layout_test_host.h"

namespace {

using namespace zal::core::layout;
using test_support::TestTree;

const Size<AvailableSpace> screen{AvailableSpace::definite(800), AvailableSpace::definite(600)};

Dimension px(float v) { return Dimension::length(v); }
Breadth length(float v) { return {Breadth::Kind::length, v}; }
Breadth automatic() { return {Breadth::Kind::automatic, 0}; }
// Builds a template entry holding one track with the given breadths.
TemplateComponent track(Breadth min, Breadth max) { return {false, Track{min, max}, {}}; }

// Lays out a copy of `tree` from scratch and expects every box to be the same, bit for bit.
void expect_same_as_fresh(const TestTree& tree, NodeRef root, Size<AvailableSpace> available, const std::string& where) {
    // The copy's per-node data is reset, so the fresh run can reuse no cache. Both rounded and
    // unrounded boxes must match, with NaN counted equal to NaN.
    TestTree fresh = tree;
    for (auto& n : fresh.nodes) n.data = LayoutNodeData{};
    compute_layout(fresh, root, available);
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const LayoutNodeData& a = fresh.nodes[i].data;
        const LayoutNodeData& b = tree.nodes[i].data;
        auto same = [](const LayoutBox& x, const LayoutBox& y) {
            auto eq = [](float p, float q) { return p == q || (std::isnan(p) && std::isnan(q)); };
            return eq(x.x, y.x) && eq(x.y, y.y) && eq(x.width, y.width) && eq(x.height, y.height);
        };
        ASSERT_TRUE(same(a.unrounded, b.unrounded)) << where << ": node " << i;
        ASSERT_TRUE(same(a.rounded, b.rounded)) << where << ": node " << i;
    }
}

// A grid of four 50-wide columns and auto rows; each item is a box around one leaf.
struct CardGrid {
    // items[i] is the i-th grid item and contents[i] is its only leaf, so the two lists share
    // indices.
    TestTree tree;
    NodeRef top = 0;   // what is laid out
    NodeRef root = 0;  // the grid
    std::vector<NodeRef> items;
    std::vector<NodeRef> contents;

    // With `in_column`, the grid has no height of its own and sits in a column that measures
    // it before placing it.
    explicit CardGrid(int count, bool in_column = false) {
        LayoutStyle rs;
        rs.display = Display::grid;
        rs.size = {px(800), px(600)};
        std::optional<NodeRef> parent;
        if (in_column) {
            LayoutStyle column;
            column.flex_direction = FlexDirection::column;
            column.size = rs.size;
            top = tree.add(column);
            parent = top;
            // In the column the grid's height is automatic, so the column has to measure the
            // grid's content before placing it.
            rs.size.height = Dimension::automatic();
        }
        // Four columns put item i in row i / 4 and column i % 4. Item 13, for example, is in row 3
        // (counting from 0) at column 1.
        rs.grid_template_columns.assign(4, track(length(50), length(50)));
        rs.grid_auto_rows = {Track{automatic(), automatic()}};
        rs.align_content = ContentAlign::start;
        rs.gap = {px(2), px(3)};
        root = tree.add(rs, parent);
        if (!in_column) top = root;
        for (int i = 0; i < count; ++i) {
            NodeRef item = tree.add(LayoutStyle{}, root);
            LayoutStyle leaf;
            // Leaf heights cycle 10, 11, 12. Row 3 holds items 12 to 15, with heights 10, 11, 12
            // and 10, so its height is 12.
            leaf.size = {px(20), px(10 + float(i % 3))};
            items.push_back(item);
            contents.push_back(tree.add(leaf, item));
        }
    }
    // Replaces only the leaf's height through set_style, so the next run starts from that leaf.
    void set_content_height(size_t i, float h) {
        LayoutStyle s = tree.style(contents[i]);
        s.size.height = px(h);
        tree.set_style(contents[i], s);
    }
    LayoutRunStats run() { return compute_layout(tree, top, screen); }
};

TEST(GridRelayout, ChangingOneItemLaysOutOnlyThatItem) {
    CardGrid g(40);
    // The first run computes the grid and each of its 40 items.
    EXPECT_GE(g.run().containers_computed, 41u);
    // Item 13 is in the fourth row, with 11 and 12 beside it: its row keeps its height.
    g.set_content_height(13, 9);
    // Item 14 keeps row 3 at height 12, so lowering item 13 from 11 to 9 moves nothing else.
    LayoutRunStats stats = g.run();
    EXPECT_LE(stats.containers_computed, 3u);  // the grid, and the item measured and placed
    // Within this file, grid_reruns is 1 when the grid reused its earlier placement. A placement
    // change, as in the spanning test below, gives 0.
    EXPECT_EQ(stats.grid_reruns, 1u);
    EXPECT_EQ(g.tree.data(g.contents[13]).rounded.height, 9.0f);
    expect_same_as_fresh(g.tree, g.root, screen, "same row height");
}

TEST(GridRelayout, AGridMeasuredBeforeItIsPlacedIsMeasuredIncrementallyToo) {
    CardGrid g(40, true);
    g.run();
    g.set_content_height(13, 9);
    // Measuring and placing the grid both take only the changed item.
    EXPECT_EQ(g.run().grid_reruns, 2u);
    expect_same_as_fresh(g.tree, g.top, screen, "measured grid");
    g.set_content_height(13, 40);  // taller than its row: the grid grows
    g.run();
    expect_same_as_fresh(g.tree, g.top, screen, "grown measured grid");
}

TEST(GridRelayout, RowThatGrowsMovesTheRowsBelow) {
    CardGrid g(40);
    g.run();
    // Item 20 is in row 5, below the row that grows.
    const float below_before = g.tree.data(g.items[20]).unrounded.y;
    // Row 1 holds items 4 to 7 with heights 11, 12, 10 and 11, so its height is 12. The new height
    // of 30 makes it 18 taller.
    g.set_content_height(6, 30);  // second row, now 30 high instead of 12
    LayoutRunStats stats = g.run();
    EXPECT_EQ(stats.grid_reruns, 1u);
    EXPECT_FLOAT_EQ(g.tree.data(g.items[20]).unrounded.y, below_before + 18);
    // Item 7 shares row 1, so it stretches from its leaf's 11 to the row's 30.
    EXPECT_FLOAT_EQ(g.tree.data(g.items[7]).unrounded.height, 30);  // stretched with its row
    // Item 1 is in row 0, above the change, so it does not move.
    EXPECT_FLOAT_EQ(g.tree.data(g.items[1]).unrounded.y, 0);
    // Moved items keep their cached layouts: only the grown item and its row mates run again.
    EXPECT_LE(stats.containers_computed, 6u);
    expect_same_as_fresh(g.tree, g.root, screen, "grown row");
    g.set_content_height(6, 11);
    g.run();
    // With item 6 at 11, row 1's tallest leaf is item 5's 12 again, so the rows below return to
    // where they were.
    EXPECT_FLOAT_EQ(g.tree.data(g.items[20]).unrounded.y, below_before);
    expect_same_as_fresh(g.tree, g.root, screen, "shrunk back");
}

TEST(GridRelayout, ChangesThatMoveItemsBetweenCellsPlaceTheGridAgain) {
    CardGrid g(12);
    g.run();
    LayoutStyle s = g.tree.style(g.items[2]);
    // Item 2 starts in column 2 and spans columns 2 and 3: 50 + 2 + 50 = 102, with a column gap of
    // 2. Item 3 no longer fits in row 0, so it moves to row 1 beside item 4.
    s.grid_column = {{Placement::Kind::span, 2}, {}};
    g.tree.set_style(g.items[2], s);
    // Items moved between cells, so the earlier placement cannot be reused and there is no rerun.
    EXPECT_EQ(g.run().grid_reruns, 0u);
    EXPECT_FLOAT_EQ(g.tree.data(g.items[2]).unrounded.width, 102);
    EXPECT_FLOAT_EQ(g.tree.data(g.items[3]).unrounded.y, g.tree.data(g.items[4]).unrounded.y);
    expect_same_as_fresh(g.tree, g.root, screen, "spanning");
    s.display = Display::none;
    g.tree.set_style(g.items[2], s);
    g.run();
    EXPECT_EQ(g.tree.data(g.items[2]).rounded, LayoutBox{});
    // With item 2 hidden, item 3 fills column 2 of row 0: 2 × (50 + 2) = 104.
    EXPECT_FLOAT_EQ(g.tree.data(g.items[3]).unrounded.x, 104);
    expect_same_as_fresh(g.tree, g.root, screen, "hidden");
}

// Random grids, changed a few items at a time over many runs, always match a fresh layout.
struct RandomGrid {
    // This is the only state, and every helper draws from it, so one seed fixes every tree and
    // change in the test.
    std::mt19937 rng;

    float number(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool chance(int percent) { return int(rng() % 100) < percent; }
    Breadth breadth(bool max_side) {
        // The minimum side draws only the first five kinds, so it is never fr or fit_content. That
        // agrees with the parser rejecting an fr minimum.
        switch (rng() % (max_side ? 7 : 5)) {
            case 0: return length(number(0, 80));
            case 1: return {Breadth::Kind::percent, number(0, 0.4f)};
            case 2: return {Breadth::Kind::min_content, 0};
            case 3: return {Breadth::Kind::max_content, 0};
            case 4: return automatic();
            case 5: return {Breadth::Kind::fr, number(0.5f, 2)};
            default: return {Breadth::Kind::fit_content_length, number(10, 60)};
        }
    }
    std::vector<TemplateComponent> tracks() {
        // From 0 to 4 tracks. An empty template leaves every item to the auto tracks.
        std::vector<TemplateComponent> out(rng() % 5);
        for (auto& c : out) c = track(breadth(false), breadth(true));
        return out;
    }
    Placement placement() {
        if (chance(80)) return {};
        if (chance(50)) return {Placement::Kind::span, int(1 + rng() % 3)};
        // Lines run from -3 to 3. Because 0 isn't a valid line, it becomes 1, which gives 1 two
        // chances in seven.
        int line = int(rng() % 7) - 3;
        return {Placement::Kind::line, line == 0 ? 1 : line};
    }
    Dimension size() { return chance(30) ? Dimension::automatic() : px(number(0, 70)); }
    LayoutStyle item() {
        LayoutStyle s;
        s.size = {size(), size()};
        if (chance(20)) s.min_size.height = px(number(0, 40));
        if (chance(20)) s.max_size.width = px(number(0, 60));
        if (chance(25)) s.margin = {px(number(0, 6)), px(number(0, 6)), px(number(0, 6)), px(number(0, 6))};
        if (chance(10)) s.margin.top = Dimension::automatic();
        if (chance(30)) s.align_self = ItemAlign(rng() % 7);
        if (chance(30)) s.justify_self = ItemAlign(rng() % 7);
        // The comma joins both assignments under the same condition. Absolute on the next line can
        // then replace relative.
        if (chance(10)) s.position = Position::relative, s.inset.left = px(number(-5, 5));
        if (chance(8)) s.position = Position::absolute, s.inset.top = px(number(0, 30));
        if (chance(5)) s.display = Display::none;
        if (chance(20)) s.padding.top = px(number(0, 8));
        s.grid_column = {placement(), placement()};
        s.grid_row = {placement(), placement()};
        return s;
    }
    LayoutStyle grid() {
        LayoutStyle s;
        s.display = Display::grid;
        s.grid_template_columns = tracks();
        s.grid_template_rows = tracks();
        if (chance(70)) s.grid_auto_rows = {Track{breadth(false), breadth(true)}};
        if (chance(30)) s.grid_auto_columns = {Track{breadth(false), breadth(true)}};
        s.grid_auto_flow = GridAutoFlow(rng() % 4);
        if (chance(60)) s.gap = {px(number(0, 8)), px(number(0, 8))};
        if (chance(40)) s.align_content = ContentAlign(rng() % 9);
        if (chance(40)) s.justify_content = ContentAlign(rng() % 9);
        if (chance(40)) s.align_items = ItemAlign(rng() % 7);
        if (chance(50)) s.size.width = px(number(100, 500));
        if (chance(40)) s.size.height = px(number(50, 400));
        if (chance(20)) s.min_size.height = px(number(0, 300));
        if (chance(20)) s.max_size.height = px(number(0, 300));
        if (chance(30)) s.padding = {px(3), px(4), px(5), px(6)};
        return s;
    }
};

TEST(GridRelayout, RandomChangesLayOutAsFresh) {
    RandomGrid gen{std::mt19937(11)};
    for (int round = 0; round < 300; ++round) {
        TestTree tree;
        LayoutStyle outer;  // a flex parent that measures the grid and aligns it by baseline
        // Baseline alignment makes the flex parent ask the grid for a baseline, and the direction
        // is row or column at random.
        outer.align_items = gen.chance(50) ? ItemAlign::baseline : ItemAlign::stretch;
        outer.flex_direction = FlexDirection(gen.rng() % 2);
        NodeRef root = tree.add(outer);
        NodeRef grid = tree.add(gen.grid(), root);
        // An empty sibling shares the flex line with the grid.
        tree.add(LayoutStyle{}, root);
        std::vector<NodeRef> items, leaves;
        int count = 1 + int(gen.rng() % 30);
        for (int i = 0; i < count; ++i) {
            // About one item in seven is itself a grid, so nested grids get changed and compared
            // too.
            NodeRef item = tree.add(gen.chance(15) ? gen.grid() : gen.item(), grid);
            items.push_back(item);
            if (gen.chance(40)) leaves.push_back(tree.add(gen.item(), item));
        }
        Size<AvailableSpace> available{AvailableSpace::definite(gen.number(200, 800)),
                                       gen.chance(50) ? AvailableSpace::definite(gen.number(100, 600))
                                                      : AvailableSpace::max_content()};
        compute_layout(tree, root, available);
        for (int step = 0; step < 12; ++step) {
            int changes = 1 + int(gen.rng() % 3);
            for (int c = 0; c < changes; ++c) {
                // About 30 percent of changes go to a leaf inside an item rather than to the item
                // itself.
                bool deep = !leaves.empty() && gen.chance(30);
                NodeRef victim = deep ? leaves[gen.rng() % leaves.size()] : items[gen.rng() % items.size()];
                LayoutStyle s = tree.style(victim);
                switch (gen.rng() % 5) {
                    case 0: s.size.height = gen.size(); break;
                    case 1: s.size.width = gen.size(); break;
                    case 2: s.margin.bottom = px(gen.number(0, 10)); break;
                    case 3: s.align_self = ItemAlign(gen.rng() % 7); break;
                    default: s = gen.item(); break;  // may move it to other cells or out of flow
                }
                tree.set_style(victim, s);
            }
            // An occasional new width makes the comparison also cover runs after the available
            // space changes.
            if (gen.chance(10)) available.width = AvailableSpace::definite(gen.number(200, 800));
            compute_layout(tree, root, available);
            expect_same_as_fresh(tree, root, available, "round " + std::to_string(round) + " step " + std::to_string(step));
            // An ASSERT inside expect_same_as_fresh returns only from that helper, so the test
            // checks for a fatal failure here to stop at the first mismatch.
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
