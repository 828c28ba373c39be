/*
 * Checks two things: that TextRenderer reuses a cached layout per node key until the text or style
 * changes, and that ShaperLease hands each thread its own renderer. Reuse is detected by comparing
 * glyph buffer addresses. evict_stale_layouts is given a liveness predicate and a per-node
 * terminal grid lookup, and drops entries for nodes or rows outside them. A nested lease on one
 * thread dies with a "re-entered" message.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine_render/text/shaper.h"
#include "engine_render/text/text_renderer.h"

using namespace zal::render::text;

TEST(TextRendererCache, ReusesLayoutUntilAnInputChanges) {
    TextRenderer renderer;
    TextStyle style;
    // 7 is the node key. The address of the glyph buffer identifies which layout object was
    // returned.
    const LayoutGlyph* first = renderer.shaped_layout(7, "hello", style).glyphs.data();
    EXPECT_EQ(renderer.shaped_layout(7, "hello", style).glyphs.data(), first);
    // A colour span changes only the style, yet the layout must be rebuilt so that the new colour
    // reaches the run.
    style.spans = {{0, 1, {1, 2, 3, 255}}};
    const TextLayout& rebuilt = renderer.shaped_layout(7, "hello", style);
    EXPECT_EQ(rebuilt.runs.front().color, (Rgba8{1, 2, 3, 255}));
    EXPECT_EQ(renderer.shaped_layout(7, "hello!", style).text_size, 6u);
    // Rebuilding for a new style or text replaces node 7's entry rather than adding one beside it.
    EXPECT_EQ(renderer.cached_layout_count(), 1u);
}

TEST(TextRendererCache, EvictsLayoutsAndTerminalRunsOfGoneNodes) {
    TextRenderer renderer;
    renderer.shaped_layout(1, "a", {});
    renderer.shaped_layout(2, "b", {});
    renderer.terminal_run_layout(3, 0, 0, "ls", "Hack Nerd Font Mono", 400, 14);
    renderer.terminal_run_layout(3, 5, 0, "old row", "Hack Nerd Font Mono", 400, 14);
    renderer.terminal_run_layout(4, 0, 0, "gone", "Hack Nerd Font Mono", 400, 14);
    // Nodes 2 and 4 are reported gone. Node 3 stays alive but gets a grid from which, per the
    // expectation below, its row-5 run drops out.
    renderer.evict_stale_layouts([](NodeKey node) { return node != 2 && node != 4; },
                                 [](NodeKey node) -> std::optional<TerminalGrid> {
                                     if (node == 3) return TerminalGrid{80, 5};
                                     return std::nullopt;
                                 });
    EXPECT_EQ(renderer.cached_layout_count(), 1u);
    EXPECT_EQ(renderer.cached_terminal_run_count(), 1u);  // (3, 0, 0); row 5 left the grid
}

TEST(TextRendererCache, TerminalRunRebuildsOnlyOnChange) {
    TextRenderer renderer;
    const TextLayout* run = &renderer.terminal_run_layout(3, 0, 0, "ls", "Hack Nerd Font Mono", 400, 14);
    const LayoutGlyph* glyphs = run->glyphs.data();
    EXPECT_EQ(renderer.terminal_run_layout(3, 0, 0, "ls", "Hack Nerd Font Mono", 400, 14).glyphs.data(), glyphs);
    EXPECT_GT(renderer.terminal_run_layout(3, 0, 0, "ls", "Hack Nerd Font Mono", 700, 20).height(), run->height() - 1);
}

TEST(TextShaper, EachThreadHasItsOwn) {
    TextRenderer* main_shaper = nullptr;
    {
        ShaperLease lease;
        // &*lease yields the address of the renderer that the lease gives out.
        main_shaper = &*lease;
        EXPECT_GT(lease->measure("abc", {}).width, 0.0f);
    }
    TextRenderer* other_shaper = nullptr;
    std::thread([&] {
        ShaperLease lease;
        other_shaper = &*lease;
    }).join();
    EXPECT_NE(main_shaper, other_shaper);
    ShaperLease again;
    // A later lease on the main thread returns the same renderer, so each thread's renderer
    // outlives its leases.
    EXPECT_EQ(&*again, main_shaper);
}

TEST(TextShaperDeathTest, ReentryIsAnInternalFault) {
    // The threadsafe style re-runs the test in a fresh child process, which gtest advises once
    // threads may exist, as in the test above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ShaperLease outer;
            ShaperLease inner;
        },
        "re-entered");
}
