// Incremental layout: the per-node cache answers unchanged subtrees, invalidation reaches
// exactly the changed node's ancestors, and results stay the same as a fresh layout.
#include <gtest/gtest.h>

#include "layout_test_host.h"

namespace {

using namespace zal::core::layout;
using test_support::TestTree;

LayoutStyle sized(float w, float h) {
    LayoutStyle s;
    s.size = {Dimension::length(w), Dimension::length(h)};
    return s;
}

// A root row of `branches` columns, each holding `leaves` growing leaves.
struct Fixture {
    TestTree tree;
    NodeRef root = 0;
    std::vector<NodeRef> columns;
    std::vector<NodeRef> leaves;

    Fixture(int branches, int leaf_count, Display display = Display::flex) {
        LayoutStyle rs = sized(800, 600);
        rs.display = display;
        if (display == Display::grid) {
            // Flexible tracks, so a leaf that grows inside its cell leaves every track as it was.
            TemplateComponent fr{false, Track{{Breadth::Kind::automatic, 0}, {Breadth::Kind::fr, 1}}, {}};
            rs.grid_template_columns.assign(4, fr);
            rs.grid_template_rows.assign(2, fr);
        }
        root = tree.add(rs);
        for (int b = 0; b < branches; ++b) {
            LayoutStyle cs;
            cs.flex_direction = FlexDirection::column;
            cs.flex_grow = 1;
            NodeRef col = tree.add(cs, root);
            columns.push_back(col);
            for (int l = 0; l < leaf_count; ++l) {
                LayoutStyle ls = sized(10 + float(l), 5);
                ls.flex_grow = float(l % 2);
                leaves.push_back(tree.add(ls, col));
            }
        }
    }
    LayoutRunStats run() {
        return compute_layout(tree, root, {AvailableSpace::definite(800), AvailableSpace::definite(600)});
    }
};

TEST(LayoutIncremental, UnchangedTreeDoesNoWork) {
    for (Display d : {Display::flex, Display::grid}) {
        Fixture f(8, 8, d);
        EXPECT_GT(f.run().containers_computed, 0u);
        EXPECT_EQ(f.run().containers_computed, 0u);
    }
}

TEST(LayoutIncremental, ChangingOneLeafRelaysOnlyItsAncestors) {
    for (Display d : {Display::flex, Display::grid}) {
        Fixture f(8, 8, d);
        f.run();
        NodeRef leaf = f.leaves[12];  // in the second column, not growing
        LayoutStyle s = f.tree.style(leaf);
        s.size.height = Dimension::length(40);
        f.tree.set_style(leaf, s);
        EXPECT_TRUE(f.tree.data(leaf).dirty);
        EXPECT_TRUE(f.tree.data(f.columns[1]).dirty);
        EXPECT_FALSE(f.tree.data(f.columns[2]).dirty);
        LayoutRunStats stats = f.run();
        // Only the leaf's column and the root run again (each at most for measuring and for
        // placing); no sibling column does.
        EXPECT_GE(stats.containers_computed, 2u);
        EXPECT_LE(stats.containers_computed, 4u);
        EXPECT_EQ(f.tree.data(leaf).rounded.height, 40.0f);

        // The incremental result equals a fresh layout of the same tree.
        TestTree fresh = f.tree;
        for (auto& n : fresh.nodes) n.data = LayoutNodeData{};
        compute_layout(fresh, f.root, {AvailableSpace::definite(800), AvailableSpace::definite(600)});
        for (size_t i = 0; i < fresh.nodes.size(); ++i) {
            EXPECT_EQ(fresh.nodes[i].data.rounded, f.tree.nodes[i].data.rounded) << "node " << i;
            EXPECT_EQ(fresh.nodes[i].data.unrounded, f.tree.nodes[i].data.unrounded) << "node " << i;
        }
    }
}

TEST(LayoutIncremental, MovedSubtreeIsRoundedAgain) {
    // A parent that only moves keeps its cached layout, but its children's window edges change.
    TestTree tree;
    LayoutStyle rs = sized(100, 100);
    NodeRef root = tree.add(rs);
    NodeRef spacer = tree.add(sized(10.4f, 10), root);
    NodeRef box = tree.add(sized(20.3f, 20), root);
    NodeRef inner = tree.add(sized(5.3f, 5), box);
    compute_layout(tree, root, {AvailableSpace::definite(100), AvailableSpace::definite(100)});
    // Window edges 10.4 .. 15.7 round to 10 .. 16.
    EXPECT_EQ(tree.data(inner).rounded, (LayoutBox{0, 0, 6, 5}));
    EXPECT_EQ(tree.data(box).rounded, (LayoutBox{10, 0, 21, 20}));
    tree.set_style(spacer, sized(10.6f, 10));
    EXPECT_EQ(compute_layout(tree, root, {AvailableSpace::definite(100), AvailableSpace::definite(100)}).containers_computed, 1u);
    // Only the root container was laid out again; the box kept its cached layout but moved,
    // so 10.6 .. 15.9 now rounds to 11 .. 16.
    EXPECT_EQ(tree.data(box).rounded, (LayoutBox{11, 0, 20, 20}));
    EXPECT_EQ(tree.data(inner).rounded, (LayoutBox{0, 0, 5, 5}));
    EXPECT_FLOAT_EQ(tree.data(box).unrounded.x, 10.6f);
}

TEST(LayoutIncremental, MovingAnAbsoluteContainerByItsInsetsKeepsItsOwnLayout) {
    // Scrolling moves content this way: only its parent runs again, and the result is the
    // fresh layout's.
    for (Display d : {Display::flex, Display::grid}) {
        Fixture f(4, 16, d);
        LayoutStyle moving = f.tree.style(f.columns[1]);
        moving.position = Position::absolute;
        moving.inset = {Dimension::length(0), Dimension::automatic(), Dimension::length(0), Dimension::automatic()};
        f.tree.set_style(f.columns[1], moving);
        f.run();
        for (float top : {-37.5f, -400.0f, 12.0f}) {
            f.tree.nodes[f.columns[1]].style.inset.top = Dimension::length(top);
            mark_moved(f.tree, f.columns[1]);
            EXPECT_EQ(f.run().containers_computed, 1u);
            TestTree fresh = f.tree;
            for (auto& n : fresh.nodes) n.data = LayoutNodeData{};
            compute_layout(fresh, f.root, {AvailableSpace::definite(800), AvailableSpace::definite(600)});
            for (size_t i = 0; i < fresh.nodes.size(); ++i) {
                EXPECT_EQ(fresh.nodes[i].data.rounded, f.tree.nodes[i].data.rounded) << "node " << i;
            }
        }
    }
}

TEST(LayoutIncremental, RoundingKeepsSiblingsEdgeToEdge) {
    TestTree tree;
    NodeRef root = tree.add(sized(100, 10));
    std::vector<NodeRef> kids;
    for (int i = 0; i < 3; ++i) {
        LayoutStyle s;
        s.flex_grow = 1;
        kids.push_back(tree.add(s, root));
    }
    compute_layout(tree, root, {AvailableSpace::definite(100), AvailableSpace::definite(10)});
    float right = 0;
    for (NodeRef k : kids) {
        EXPECT_EQ(tree.data(k).rounded.x, right);
        right += tree.data(k).rounded.width;
        EXPECT_NEAR(tree.data(k).unrounded.width, 100.0f / 3.0f, 1e-4);
    }
    EXPECT_EQ(right, 100.0f);
}

TEST(LayoutIncremental, ShownAgainSubtreeIsPlacedAgain) {
    TestTree tree;
    NodeRef root = tree.add(sized(100, 100));
    NodeRef outer = tree.add(LayoutStyle{}, root);
    NodeRef middle = tree.add(sized(40, 40), outer);
    LayoutStyle padded = sized(20, 20);
    padded.margin.left = Dimension::length(7);
    NodeRef inner = tree.add(padded, middle);
    compute_layout(tree, root, {AvailableSpace::definite(100), AvailableSpace::definite(100)});
    const LayoutBox before = tree.data(inner).rounded;
    EXPECT_EQ(before.x, 7.0f);
    LayoutStyle hidden;
    hidden.display = Display::none;
    tree.set_style(outer, hidden);
    compute_layout(tree, root, {AvailableSpace::definite(100), AvailableSpace::definite(100)});
    EXPECT_EQ(tree.data(inner).rounded, LayoutBox{});
    tree.set_style(outer, LayoutStyle{});
    compute_layout(tree, root, {AvailableSpace::definite(100), AvailableSpace::definite(100)});
    EXPECT_EQ(tree.data(inner).rounded, before);
    EXPECT_EQ(tree.data(middle).rounded, (LayoutBox{0, 0, 40, 40}));
}

TEST(LayoutIncremental, HiddenNodeGetsAnEmptyBox) {
    TestTree tree;
    NodeRef root = tree.add(sized(100, 100));
    NodeRef a = tree.add(sized(30, 30), root);
    NodeRef b = tree.add(sized(30, 30), root);
    NodeRef a_child = tree.add(sized(10, 10), a);
    compute_layout(tree, root, {AvailableSpace::definite(100), AvailableSpace::definite(100)});
    EXPECT_EQ(tree.data(b).rounded.x, 30.0f);
    LayoutStyle hidden = tree.style(a);
    hidden.display = Display::none;
    tree.set_style(a, hidden);
    compute_layout(tree, root, {AvailableSpace::definite(100), AvailableSpace::definite(100)});
    EXPECT_EQ(tree.data(b).rounded.x, 0.0f);
    EXPECT_EQ(tree.data(a).rounded, LayoutBox{});
    EXPECT_EQ(tree.data(a_child).rounded, LayoutBox{});
}

}  // namespace
