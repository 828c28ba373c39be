// Random trees with arbitrary styles lay out without crashing or hanging, give finite boxes
// for finite inputs, and lay out the same way twice.
#include <gtest/gtest.h>

#include <random>

#include "layout_test_host.h"

namespace {

using namespace zal::core::layout;
using test_support::TestTree;

// Draws every random choice from one seeded generator, so the same seed yields the same sequence
// of trees. The order of calls fixes which value each field gets, so reordering calls changes
// every case.
struct RandomStyles {
    std::mt19937 rng;
    float extreme;  // the largest magnitude a length may take

    float number(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool chance(int percent) { return int(rng() % 100) < percent; }
    // Half the draws are lengths, a quarter auto and a quarter percentages up to 150%; only insets
    // and margins may get negative lengths.
    Dimension dim(bool allow_negative) {
        switch (rng() % 4) {
            case 0: return Dimension::automatic();
            case 1: return Dimension::percent(number(0, 1.5f));
            default: return Dimension::length(number(allow_negative ? -extreme : 0, extreme));
        }
    }
    // Padding and gap take no auto, so an auto draw becomes 0 px.
    Dimension length_percent() {
        Dimension d = dim(false);
        return d.is_auto() ? Dimension::length(0) : d;
    }
    Breadth breadth() {
        auto kind = Breadth::Kind(rng() % 8);
        // Values start at -5, so slightly negative breadths occur for every kind.
        return {kind, number(-5, extreme)};
    }
    Track track() {
        Track t{breadth(), breadth()};
        // The min side of a track never keeps an fr or fit-content kind; those are rewritten to
        // automatic, which leaves them to the max side.
        if (t.min.kind == Breadth::Kind::fr || t.min.kind == Breadth::Kind::fit_content_length ||
            t.min.kind == Breadth::Kind::fit_content_percent)
            t.min.kind = Breadth::Kind::automatic;
        return t;
    }
    std::vector<TemplateComponent> tracks() {
        // Zero to four components. Repeat data is filled in for every component, and about a
        // quarter are flagged as repeats.
        std::vector<TemplateComponent> out(rng() % 5);
        for (auto& c : out) {
            c.is_repeat = chance(25);
            c.track = track();
            c.repeat.count_kind = TrackRepeat::Count(rng() % 3);
            c.repeat.count = uint16_t(1 + rng() % 4);
            c.repeat.tracks = {track(), track()};
        }
        return out;
    }
    Placement placement() {
        switch (rng() % 3) {
            case 0: return {};
            case 1: {
                int v = int(rng() % 9) - 4;
                if (chance(5)) v = chance(50) ? 32767 : -32768;
                return {Placement::Kind::line, v == 0 ? 1 : v};
            }
            default: return {Placement::Kind::span, chance(5) ? 65535 : int(1 + rng() % 4)};
        }
    }
    LayoutStyle style() {
        LayoutStyle s;
        s.size = {dim(false), dim(false)};
        if (chance(30)) s.min_size = {dim(false), dim(false)};
        if (chance(30)) s.max_size = {dim(false), dim(false)};
        if (chance(15)) s.aspect_ratio = number(0.1f, 4);
        if (chance(15)) s.position = Position::absolute;
        s.inset = {dim(true), dim(true), dim(true), dim(true)};
        if (chance(40)) s.margin = {dim(true), dim(true), dim(true), dim(true)};
        if (chance(40)) s.padding = {length_percent(), length_percent(), length_percent(), length_percent()};
        if (chance(40)) s.gap = {length_percent(), length_percent()};
        s.flex_basis = dim(false);
        s.flex_grow = chance(50) ? number(0, 3) : 0;
        s.flex_shrink = number(0, 3);
        if (chance(50)) s.align_items = ItemAlign(rng() % 7);
        if (chance(50)) s.align_self = ItemAlign(rng() % 7);
        if (chance(50)) s.justify_items = ItemAlign(rng() % 7);
        if (chance(50)) s.justify_self = ItemAlign(rng() % 7);
        if (chance(50)) s.align_content = ContentAlign(rng() % 9);
        if (chance(50)) s.justify_content = ContentAlign(rng() % 9);
        s.flex_direction = FlexDirection(rng() % 2);
        s.flex_wrap = FlexWrap(rng() % 2);
        // About 5% none, 38% grid and 57% flex, because the grid chance applies only when none was
        // not drawn.
        s.display = chance(5) ? Display::none : chance(40) ? Display::grid : Display::flex;
        s.grid_template_columns = tracks();
        s.grid_template_rows = tracks();
        if (chance(50)) s.grid_auto_rows = {track()};
        if (chance(50)) s.grid_auto_columns = {track(), track()};
        s.grid_auto_flow = GridAutoFlow(rng() % 4);
        s.grid_row = {placement(), placement()};
        s.grid_column = {placement(), placement()};
        return s;
    }
    void grow(TestTree& tree, NodeRef parent, int depth) {
        // Nodes at depth 4 get no children and the others get 0 to 5, so a tree has at most 1 + 5
        // + 25 + 125 + 625 = 781 nodes.
        int n = depth >= 4 ? 0 : int(rng() % 6);
        for (int i = 0; i < n; ++i) grow(tree, tree.add(style(), parent), depth + 1);
    }
};

bool finite_box(const LayoutBox& b) {
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height);
}

TEST(LayoutRobustness, RandomTreesLayOutFinitelyAndIncrementallyAsFresh) {
    // Lengths up to 200 keep boxes ordinary. Lengths up to 1e30 can overflow to infinity, so that
    // pass checks only for crashes and consistency.
    for (float extreme : {200.0f, 1e30f}) {
        RandomStyles gen{std::mt19937(7), extreme};
        for (int round = 0; round < 1500; ++round) {
            TestTree tree;
            NodeRef root = tree.add(gen.style());
            gen.grow(tree, root, 0);
            // Width is definite in 0..800 seven times in ten and max-content otherwise; height is
            // likewise definite, and min-content otherwise.
            Size<AvailableSpace> available{gen.chance(70) ? AvailableSpace::definite(gen.number(0, 800)) : AvailableSpace::max_content(),
                                           gen.chance(70) ? AvailableSpace::definite(gen.number(0, 800)) : AvailableSpace::min_content()};
            compute_layout(tree, root, available);
            for (auto& n : tree.nodes) {
                if (extreme < 1e6f) {
                    EXPECT_TRUE(finite_box(n.data.rounded)) << "round " << round;
                }
            }
            // Restyle a few nodes, lay out incrementally, and compare with a fresh layout.
            for (int k = 0; k < 3; ++k) {
                // NodeRef is used as an index into nodes, and the same node may be restyled more
                // than once.
                NodeRef victim = gen.rng() % tree.nodes.size();
                LayoutStyle s = gen.style();
                // The root is always restyled as flex, so after this step it is never hidden or a
                // grid.
                if (victim == root) s.display = Display::flex;
                tree.set_style(victim, s);
            }
            compute_layout(tree, root, available);
            // The copy, with every LayoutNodeData reset, starts from no cached results. It is the
            // reference that the incremental layout must match node by node.
            TestTree fresh = tree;
            for (auto& n : fresh.nodes) n.data = LayoutNodeData{};
            compute_layout(fresh, root, available);
            for (size_t i = 0; i < tree.nodes.size(); ++i) {
                const LayoutBox& a = fresh.nodes[i].data.rounded;
                const LayoutBox& b = tree.nodes[i].data.rounded;
                // Two non-finite boxes count as matching, since a NaN field can make a box unequal
                // even to an identical one.
                bool same = (a == b) || (!finite_box(a) && !finite_box(b));
                EXPECT_TRUE(same) << "round " << round << " node " << i;
            }
        }
    }
}

TEST(LayoutRobustness, VeryDeepTreesDoNotExhaustTheStack) {
    // A chain far deeper than the engine nests lays out; the levels it reaches are exact.
    TestTree tree;
    LayoutStyle padded;
    padded.padding.left = Dimension::length(1);
    NodeRef top = tree.add(padded);
    std::vector<NodeRef> chain{top};
    // 100000 children under the top node make a chain of 100001 levels, alternating grid and flex.
    for (int i = 0; i < 100000; ++i) {
        LayoutStyle s = padded;
        s.display = i % 2 ? Display::grid : Display::flex;
        chain.push_back(tree.add(s, chain.back()));
    }
    compute_layout(tree, top, {AvailableSpace::definite(800), AvailableSpace::definite(600)});
    // Each level's 1 px left padding places its child at x = 1 relative to the parent, which is
    // what rounded.x holds at a depth the engine reaches.
    EXPECT_EQ(tree.data(chain[10]).rounded.x, 1.0f);
    // The last level lies beyond that depth and keeps a default box.
    EXPECT_EQ(tree.data(chain.back()).rounded, LayoutBox{});
}

}  // namespace
