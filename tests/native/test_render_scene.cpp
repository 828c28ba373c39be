// Scene painting: what nodes put on the surface, checked against their geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_render/cairo/cairo_tree_frame.h"
#include "engine_render/scene/painter.h"
#include "render_test_support.h"
#include "scene_test_support.h"

namespace zal::render::testing {
namespace {

using core::NodeId;
using core::geometry::Rect;

class ScenePainting : public ::testing::Test {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 100;

    SceneTree scene{kWidth, kHeight};
    RenderTarget target{kWidth, kHeight};
    GeometryCache geometry;
    text::TextRenderer text;

    void paint(std::optional<std::vector<Rect>> damage = std::nullopt) {
        std::optional<std::span<const Rect>> rects;
        if (damage) rects = std::span<const Rect>(*damage);
        EXPECT_TRUE(render_tree_frame(target.renderer(), target.buffer().view(), scene.tree,
                                      scene.root, rects, geometry, text));
    }
};

TEST_F(ScenePainting, BoxFillAndBorderStayInsideTheBox) {
    // stroke_width 4, corner_radius 10: fill radius 10, border inset 2 with radius 8.
    const NodeId box = scene.add(scene.root, 20, 20, 60, 60);
    scene.paint(box).fill.set({0, 0, 1, 1});
    scene.paint(box).stroke_color.set({1, 0, 0, 1});
    scene.paint(box).stroke_width.set(4.0);
    scene.paint(box).corner_radius.set(10.0);
    paint();
    EXPECT_EQ(target.at(50, 21), (Rgba8{255, 0, 0, 255}));  // top border band [20, 24)
    EXPECT_EQ(target.at(50, 23), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.at(50, 26), (Rgba8{0, 0, 255, 255}));  // fill inside the border
    EXPECT_EQ(target.alpha(50, 19), 0);
    EXPECT_EQ(target.alpha(81, 50), 0);
    EXPECT_EQ(target.alpha(20, 20), 0);  // rounded corner
    // The cached border outline is the box inset by 2.
    EXPECT_EQ(core::geometry::control_box(geometry.rounded_rect_border(box, 60, 60, 8, 2)), (Rect{2, 2, 58, 58}));
}

TEST_F(ScenePainting, PerCornerRadiiShapeFillAndBorder) {
    const NodeId box = scene.add(scene.root, 0, 0, 100, 100);
    scene.paint(box).fill.set({0, 0, 0, 1});
    scene.paint(box).corner_radii = core::Animated<core::CornerRadii>({30, 0, 10, 0});
    paint();
    EXPECT_EQ(target.alpha(4, 4), 0);
    EXPECT_EQ(target.alpha(99, 0), 255);
    EXPECT_EQ(target.alpha(98, 98), 0);
    EXPECT_EQ(target.alpha(0, 99), 255);
}

TEST_F(ScenePainting, OpacityAndVisibilityGovernTheWholeSubtree) {
    const NodeId faded = scene.add(scene.root, 0, 0, 40, 40);
    const NodeId child = scene.add(faded, 10, 10, 20, 20);
    const NodeId hidden = scene.add(scene.root, 50, 0, 40, 40);
    const NodeId hidden_child = scene.add(hidden, 0, 0, 20, 20);
    const NodeId zero = scene.add(scene.root, 0, 50, 40, 40);
    const NodeId zero_child = scene.add(zero, 0, 0, 20, 20);
    for (NodeId id : {faded, child, hidden, hidden_child, zero, zero_child}) {
        scene.paint(id).fill.set({1, 1, 1, 1});
    }
    scene.paint(faded).opacity.set(0.5);
    scene.node(hidden).visible = false;
    scene.paint(zero).opacity.set(0.0);
    paint();
    // The faded node and its child compose first, then fade once: both at half alpha.
    EXPECT_TRUE(near_color(target.at(5, 5), {255, 255, 255, 128}, 1));
    EXPECT_TRUE(near_color(target.at(20, 20), {255, 255, 255, 128}, 1));
    EXPECT_EQ(target.alpha(55, 5), 0);
    EXPECT_EQ(target.alpha(5, 55), 0);
}

TEST_F(ScenePainting, HigherZIndexPaintsOnTop) {
    const NodeId raised = scene.add(scene.root, 0, 0, 50, 50);
    const NodeId later = scene.add(scene.root, 25, 25, 50, 50);
    scene.paint(raised).fill.set({1, 0, 0, 1});
    scene.paint(later).fill.set({0, 0, 1, 1});
    scene.node(raised).z_index = 1;
    paint();
    EXPECT_EQ(target.at(30, 30), (Rgba8{255, 0, 0, 255}));
}

TEST_F(ScenePainting, ClippingNodeClipsToItsRoundedBox) {
    const NodeId frame = scene.add(scene.root, 10, 10, 60, 60);
    scene.paint(frame).clip_children = true;
    scene.paint(frame).corner_radius.set(20.0);
    const NodeId child = scene.add(frame, 30, 30, 60, 60);  // straddles the right and bottom edges
    scene.paint(child).fill.set({0, 1, 0, 1});
    paint();
    EXPECT_EQ(target.at(60, 45), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(target.alpha(72, 45), 0);  // right of the frame
    EXPECT_EQ(target.alpha(67, 67), 0);  // cut by the frame's rounded corner
}

TEST_F(ScenePainting, ShadowsPaintLastToFirstAndNegativeSpreadShrinks) {
    // Two sharp shadows over the same area: the first entry ends on top.
    const NodeId box = scene.add(scene.root, 20, 20, 40, 40);
    scene.paint(box).shadows.set({{{1, 0, 0, 1}, 0, 0, 0, 4}, {{0, 0, 1, 1}, 0, 0, 0, 8}});
    // A negative spread larger than the radius shrinks the shadow and keeps radius 0.
    const NodeId small = scene.add(scene.root, 80, 20, 30, 30);
    scene.paint(small).corner_radius.set(2.0);
    scene.paint(small).shadows.set({{{0, 0, 0, 1}, 0, 40, 0, -10}});
    paint();
    EXPECT_EQ(target.at(17, 40), (Rgba8{255, 0, 0, 255}));  // within spread 4
    EXPECT_EQ(target.at(13, 40), (Rgba8{0, 0, 255, 255}));  // only the spread-8 shadow
    EXPECT_EQ(target.alpha(11, 40), 0);
    // (80, 60)–(110, 90) shrunk by 10: (90, 70)–(100, 80), square corners.
    EXPECT_EQ(target.alpha(90, 70), 255);
    EXPECT_EQ(target.alpha(99, 79), 255);
    EXPECT_EQ(target.alpha(89, 75), 0);
    EXPECT_EQ(target.alpha(100, 75), 0);
}

TEST_F(ScenePainting, BlurredShadowUsesHalfTheBlurAsDeviation) {
    const NodeId box = scene.add(scene.root, 40, 30, 40, 40);
    scene.paint(box).shadows.set({{{0, 0, 0, 1}, 0, 0, 8, 0}});
    paint();
    // σ = 4: the pixel centre 32.5 lies 7.5 left of the edge, in the middle row (5σ from
    // the top and bottom edges), so its alpha is the Gaussian tail beyond 7.5 / 4.
    EXPECT_NEAR(target.alpha(32, 50), 255 * 0.5 * std::erfc(7.5 / (4 * std::sqrt(2.0))), 1.0);
    EXPECT_NEAR(target.alpha(39, 50) + target.alpha(40, 50), 255, 2);
}

TEST_F(ScenePainting, DamageLimitsPaintingToItsRectangles) {
    const NodeId left = scene.add(scene.root, 0, 0, 40, 40);
    const NodeId right = scene.add(scene.root, 60, 0, 40, 40);
    scene.paint(left).fill.set({1, 0, 0, 1});
    scene.paint(right).fill.set({1, 0, 0, 1});
    paint();
    scene.paint(left).fill.set({0, 0, 1, 1});
    scene.paint(right).fill.set({0, 0, 1, 1});
    paint(std::vector<Rect>{{0, 0, 40.5, 40}});
    EXPECT_EQ(target.at(20, 20), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(target.at(80, 20), (Rgba8{255, 0, 0, 255}));  // outside the damage: last frame's
}

// A 4 × 2 image: column 0 red, columns 1 and 2 green, column 3 blue.
core::ImageKind striped_image(core::ImageFit fit) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < 2; ++y) {
        bytes.insert(bytes.end(), {255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255});
    }
    return core::ImageKind{{core::PixelBuffer::make(std::move(bytes)), 4, 2, fit}};
}

TEST_F(ScenePainting, ImagesFollowTheirFit) {
    // 40 × 40 boxes: cover crops to the two green columns; contain letterboxes to 40 × 20
    // at y = 10; fill stretches all four columns over the box.
    scene.add(scene.root, 0, 0, 40, 40, striped_image(core::ImageFit::cover));
    scene.add(scene.root, 40, 0, 40, 40, striped_image(core::ImageFit::contain));
    scene.add(scene.root, 80, 0, 40, 40, striped_image(core::ImageFit::fill));
    paint();
    const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    for (int x : {0, 20, 39}) {
        EXPECT_EQ(target.at(x, 20), green) << x;
    }
    EXPECT_EQ(target.alpha(60, 5), 0);
    EXPECT_EQ(target.at(41, 15), red);
    EXPECT_EQ(target.at(60, 15), green);
    EXPECT_EQ(target.at(78, 25), blue);
    EXPECT_EQ(target.alpha(60, 35), 0);
    EXPECT_EQ(target.at(80, 39), red);
    EXPECT_EQ(target.at(100, 0), green);
    EXPECT_EQ(target.at(119, 20), blue);
}

TEST_F(ScenePainting, ScrollViewShowsItsThumbOutsideItsClip) {
    // Viewport 50 × 80 at (10, 10), content twice as tall, offset 0: track 76, thumb 38 long
    // at y 2, x from 50 − 4 − 2 = 44 to 48 in the view.
    const NodeId view = scene.add(scene.root, 10, 10, 50, 80, core::ScrollViewKind{});
    scene.add(view, 0, 0, 50, 160);
    const NodeId short_view = scene.add(scene.root, 70, 10, 40, 40, core::ScrollViewKind{});
    scene.add(short_view, 0, 0, 40, 30);
    paint();
    EXPECT_TRUE(near_color(target.at(56, 30), {202, 196, 208, 140}, 1));
    EXPECT_EQ(target.alpha(56, 13), target.alpha(56, 30));   // thumb starts at y 12
    EXPECT_EQ(target.alpha(56, 51), 0);                      // ends at y 50
    EXPECT_EQ(target.alpha(52, 30), 0);
    // Content shorter than the viewport: no thumb.
    for (int y = 10; y < 50; ++y) {
        EXPECT_EQ(target.alpha(105, y), 0) << y;
    }
}

TEST_F(ScenePainting, ScrollbarFillAndHorizontalOrientation) {
    // Horizontal, content 200 wide in a 100-wide view scrolled to the end (100): track 96,
    // thumb 48 long from x 50 to 98, 6 thick at y from 40 − 6 − 2 = 32 to 38.
    core::ScrollViewKind kind;
    kind.scroll.orientation = core::Orientation::horizontal;
    kind.scroll.offset.set(100.0);
    kind.scroll.scrollbar_width = 6.0;
    kind.scroll.scrollbar_fill = core::Color{1, 0, 0, 1};
    const NodeId view = scene.add(scene.root, 0, 0, 100, 40, kind);
    scene.add(view, 0, 0, 200, 40);
    paint();
    EXPECT_EQ(target.at(70, 35), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.alpha(48, 35), 0);
    EXPECT_EQ(target.alpha(70, 30), 0);
}

// Counts the fills it is asked for and draws nothing.
class CountingCanvas final : public Canvas {
public:
    int fills = 0;
    void set_transform(const core::geometry::Affine&) override {}
    void fill(const core::geometry::PathData&, const Color&) override { ++fills; }
    void stroke(const core::geometry::PathData&, const Color&, const StrokeStyle&) override {}
    void fill_blurred_rounded_rect(const Rect&, double, const Color&, double) override {}
    bool draw_glyphs(const GlyphRun&) override { return true; }
    void draw_image(const ImageView&, const ImageSource&, const core::geometry::Affine&) override {}
    void push_opacity_layer(float) override {}
    void push_clip_layer(const core::geometry::PathData&) override {}
    void pop_layer() override {}
};

TEST_F(ScenePainting, ClippingSubtreeOutsideTheDamageIsNotWalked) {
    // The frame's painted rectangle misses the damage, so its child (which the damage
    // does reach) is never asked to paint; a non-clipping parent would still pass it on.
    const NodeId frame = scene.add(scene.root, 20, 20, 40, 40);
    const NodeId child = scene.add(frame, -20, -20, 30, 30);
    scene.paint(child).fill.set({1, 0, 0, 1});
    const std::vector<Rect> damage{{0, 0, 10, 10}};
    const auto count_fills = [&] {
        CountingCanvas canvas;
        paint_scene(scene.tree, scene.root, kWidth, kHeight, damage, canvas, geometry, text);
        return canvas.fills;
    };
    EXPECT_EQ(count_fills(), 1);
    scene.paint(frame).clip_children = true;
    EXPECT_EQ(count_fills(), 0);
}

TEST(ScenePainterDeathTest, LeavingUnenteredNodeIsAnInternalFault) {
    EXPECT_DEATH(
        {
            SceneTree scene(10, 10);
            RenderTarget target(10, 10);
            GeometryCache geometry;
            text::TextRenderer text;
            target.draw([&](Canvas& c) {
                Painter painter(scene.tree, c, geometry, text, std::nullopt);
                const core::Node& node = *scene.tree.get(scene.root);
                painter.leave({scene.root, node, {}, 10, 10, {0, 0, 10, 10}, {0, 0, 10, 10}, 1.0,
                               core::NodeId::none(), 0});
            });
        },
        "every node left was entered");
}

}  // namespace
}  // namespace zal::render::testing
