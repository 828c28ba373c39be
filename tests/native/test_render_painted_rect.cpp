// Painted rectangles: box, shadow reach, transform, field widening, margin and clip.
#include <gtest/gtest.h>

#include "engine_core/tree/tree.h"
#include "engine_render/scene/painted_rect.h"

namespace zal::render {
namespace {

using core::geometry::Affine;
using core::geometry::Rect;

Rect painted(const core::Node& node, const Affine& world, double w, double h, const Rect& clip) {
    const VisitContext context{node.id, node, world, w, h, world.transform_rect_bbox({0, 0, w, h}),
                               clip, 1.0, core::NodeId::none(), 0};
    return painted_rect(context);
}

TEST(PaintedRect, ShadowReachAndMargin) {
    // Blur 8 and spread 2 reach 18 beyond the offset box, plus the 2-pixel margin.
    core::Node node;
    node.paint.shadows.set({{{0, 0, 0, 1}, 5, 0, 8, 2}, {{0, 0, 0, 0}, 0, 100, 50, 50}});
    const Rect r = painted(node, Affine::translate(100, 100), 40, 20, {0, 0, 1000, 1000});
    EXPECT_EQ(r, (Rect{100 + 5 - 18 - 2, 100 - 18 - 2, 100 + 45 + 18 + 2, 100 + 20 + 18 + 2}));
}

TEST(PaintedRect, TransformedBoxAndClip) {
    core::Node node;
    const Rect r = painted(node, Affine::translate(10, 10) * Affine::scale(2), 30, 30, {0, 0, 50, 1000});
    EXPECT_EQ(r, (Rect{8, 8, 50, 72}));
    // Wholly clipped away: an empty rectangle at the clip's edge.
    const Rect gone = painted(node, Affine::translate(200, 0), 10, 10, {0, 0, 50, 50});
    EXPECT_TRUE(gone.is_empty());
}

TEST(PaintedRect, SingleLineFieldSpansItsClipHorizontally) {
    core::Tree tree;
    core::Node& field = *tree.get_mut(tree.insert(core::TextInputKind{}, {}, {}));
    const Rect clip{0, 0, 300, 200};
    EXPECT_EQ(painted(field, Affine::translate(50, 40), 100, 30, clip), (Rect{0, 38, 300, 72}));
    std::get<core::TextInputKind>(field.kind).field.multiline = true;
    EXPECT_EQ(painted(field, Affine::translate(50, 40), 100, 30, clip), (Rect{48, 38, 152, 72}));
}

}  // namespace
}  // namespace zal::render
