// Per-frame cache upkeep: pruning after removals and the once-per-buffer size warning.
#include <gtest/gtest.h>

#include "engine_render/cairo/cairo_frame_caches.h"
#include "engine_render/cairo/cairo_tree_frame.h"
#include "engine_render/window_renderer.h"
#include "render_test_support.h"
#include "scene_test_support.h"

namespace zal::render::testing {
namespace {

using core::NodeId;

// Builds an opaque white RGBA image of width × height texels, four bytes of 255 each; the byte
// count is computed in std::size_t so the product is not formed in 32 bits.
core::ImageKind solid_image(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes(std::size_t{width} * height * 4, 255);
    return core::ImageKind{{core::PixelBuffer::make(std::move(bytes)), width, height, core::ImageFit::fill}};
}

// The two box fills and the image are cached by the first frame; removing two of the three nodes
// must shrink both caches on the next frame while the kept box's entry stays.
TEST(FrameCaches, RemovedNodesLoseTheirOutlinesAndImages) {
    SceneTree scene(40, 20);
    const NodeId box = scene.add(scene.root, 0, 0, 10, 20);
    scene.paint(box).fill.set({1, 0, 0, 1});
    const NodeId kept = scene.add(scene.root, 10, 0, 10, 20);
    scene.paint(kept).fill.set({0, 0, 1, 1});
    const NodeId image = scene.add(scene.root, 20, 0, 20, 20, solid_image(2, 2));
    RenderTarget target(40, 20);
    GeometryCache geometry;
    text::TextRenderer text;
    CairoFrameCaches caches;
    // prepare runs before every render, so entries of nodes removed between frames are pruned at
    // the start of the following frame rather than at removal.
    const auto frame = [&] {
        caches.prepare(scene.tree, target.renderer(), geometry);
        render_tree_frame(target.renderer(), target.buffer().view(), scene.tree, scene.root,
                          std::nullopt, geometry, text);
    };
    frame();
    // One converted surface for the image node and two outlines, one per filled box; the image
    // node adds no outline.
    EXPECT_EQ(target.renderer().images().size(), 1u);
    EXPECT_EQ(geometry.size(), 2u);
    // (30, 10) lies inside the image node's box (x 20 to 40), so the white image is drawn opaque
    // there.
    EXPECT_EQ(target.at(30, 10), (Rgba8{255, 255, 255, 255}));
    scene.tree.remove(image);
    scene.tree.remove(box);
    frame();
    EXPECT_EQ(target.renderer().images().size(), 0u);
    EXPECT_EQ(geometry.size(), 1u);  // the kept box's fill
}

// A width of 8193 is one texel past the 8192 limit that place_image accepts, so the image is
// refused on every frame.
TEST(FrameCaches, OversizedImageIsReportedOncePerBufferAndNotDrawn) {
    SceneTree scene(20, 20);
    const NodeId image = scene.add(scene.root, 0, 0, 20, 20, solid_image(8193, 1));
    RenderTarget target(20, 20);
    GeometryCache geometry;
    text::TextRenderer text;
    CairoFrameCaches caches;
    // Three frames over the same pixel buffer must record a single warning entry, not one per
    // frame.
    for (int frame = 0; frame < 3; ++frame) {
        caches.prepare(scene.tree, target.renderer(), geometry);
        render_tree_frame(target.renderer(), target.buffer().view(), scene.tree, scene.root,
                          std::nullopt, geometry, text);
    }
    EXPECT_EQ(caches.warned_oversized().size(), 1u);
    // Nothing is drawn for the refused image, so the centre pixel stays transparent.
    EXPECT_EQ(target.alpha(10, 10), 0);
    // A smaller replacement is drawn.
    std::get<core::ImageKind>(scene.node(image).kind) = solid_image(2, 2);
    caches.prepare(scene.tree, target.renderer(), geometry);
    render_tree_frame(target.renderer(), target.buffer().view(), scene.tree, scene.root, std::nullopt,
                      geometry, text);
    EXPECT_EQ(target.alpha(10, 10), 255);
    EXPECT_EQ(caches.warned_oversized().size(), 1u);
}

}  // namespace
}  // namespace zal::render::testing

namespace zal::render::testing {
namespace {

TEST(WindowRendererFrames, TextLayoutsOfRemovedNodesAreEvictedWithTheNextFrame) {
    SceneTree scene(60, 30);
    core::TextKind label;
    label.text = "hi";
    const core::NodeId text = scene.add(scene.root, 0, 0, 60, 30, label);
    core::TerminalKind terminal{core::TerminalState::make(4, 2)};
    terminal.terminal.cells[0].ch = U'x';
    const core::NodeId term = scene.add(scene.root, 0, 0, 60, 30, terminal);
    WindowRenderer renderer;
    // The text node leaves one cached layout, and the terminal, with a character in its first
    // cell, leaves one cached run.
    ASSERT_TRUE(renderer.render(scene.tree, scene.root, 60, 30));
    EXPECT_EQ(renderer.text().cached_layout_count(), 1u);
    EXPECT_EQ(renderer.text().cached_terminal_run_count(), 1u);
    scene.tree.remove(text);
    scene.tree.remove(term);
    // This render's pass over the tree finds neither node, so both text caches empty.
    ASSERT_TRUE(renderer.render(scene.tree, scene.root, 60, 30));
    EXPECT_EQ(renderer.text().cached_layout_count(), 0u);
    EXPECT_EQ(renderer.text().cached_terminal_run_count(), 0u);
}

}  // namespace
}  // namespace zal::render::testing
