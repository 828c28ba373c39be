// The scene painter: the visitor that paints each node of a walk onto a canvas (shadows,
// kind bodies, images, opacity and clip layers, scrollbar thumbs), and paint_scene, which
// walks a window's tree. Text, text-field and terminal glyphs are the text renderer's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine_core/geometry/rect.h"
#include "engine_core/tree/tree.h"
#include "engine_render/canvas.h"
#include "engine_render/scene/geometry_cache.h"
#include "engine_render/scene/visit.h"
#include "engine_render/text/text_renderer.h"

namespace zal::render {

class Painter final : public Visitor {
public:
    // With damage rectangles, nodes whose painted rectangle meets none of them paint
    // nothing of their own, and clipping nodes among them are skipped with their subtree.
    // `tree` is read for scroll views' content children and the focused node.
    Painter(const core::Tree& tree, Canvas& canvas, GeometryCache& geometry, text::TextRenderer& text,
            std::optional<std::span<const core::geometry::Rect>> damage);

    bool enter(const VisitContext& context) override;
    void leave(const VisitContext& context) override;

private:
    struct PaintEntry {
        bool opacity_pushed = false;
        bool clip_pushed = false;
        bool painted = false;
    };

    bool overlaps_damage(const VisitContext& context) const;
    void paint_shadows(const VisitContext& context);
    void paint_body(const VisitContext& context);
    void fill_rounded_box(const VisitContext& context, bool per_corner_radii);
    void stroke_border(const VisitContext& context);
    void draw_image(const VisitContext& context, const core::ImageState& image);
    void draw_field(const VisitContext& context, const core::TextFieldState& field);
    bool is_focused(core::NodeId id) const { return tree_.focused == id; }
    // The scroll view's or virtual list's thumb, if its content overflows.
    void paint_thumb(const VisitContext& context);

    const core::Tree& tree_;
    Canvas& canvas_;
    GeometryCache& geometry_;
    text::TextRenderer& text_;
    std::optional<std::span<const core::geometry::Rect>> damage_;
    std::vector<PaintEntry> stack_;
};

// Paints the tree from `root` at the identity transform onto a width × height surface.
// With damage rectangles, drawing is clipped to them (each snapped outward to whole
// pixels) and nodes outside them are skipped as the Painter says.
void paint_scene(const core::Tree& tree, core::NodeId root, std::uint16_t width,
                 std::uint16_t height,
                 std::optional<std::span<const core::geometry::Rect>> damage, Canvas& canvas,
                 GeometryCache& geometry, text::TextRenderer& text);

}  // namespace zal::render
