// What each node paints, and in which order, during a scene walk.
#include "engine_render/scene/painter.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine_core/support/log.h"
#include "engine_render/scene/image_placement.h"
#include "engine_render/scene/painted_rect.h"
#include "engine_render/scene/scrollbar.h"

namespace zal::render {

using core::geometry::Affine;
using core::geometry::PathData;
using core::geometry::Rect;

namespace {

// The brush colour terminals are handed; their palette colours every cell, so nothing
// is painted in it.
constexpr core::Color kTerminalBrushColor = core::Color::from_bytes(28, 27, 31, 255);

// Round joins and caps, miter limit 4.
StrokeStyle default_stroke(double width) { return {width, LineJoin::round, LineCap::round, 4.0}; }

// Shadows take a single radius, so per-corner radii are averaged: 0, 8, 8, 0 gives 4.
double mean_radius(const core::CornerRadii& r) {
    return (r.top_left + r.top_right + r.bottom_right + r.bottom_left) / 4.0;
}

}  // namespace

// No damage means a full repaint. The span only refers to the rectangles, so they must outlive the
// painter.
Painter::Painter(const core::Tree& tree, Canvas& canvas, GeometryCache& geometry, text::TextRenderer& text,
                 std::optional<std::span<const Rect>> damage)
    : tree_(tree), canvas_(canvas), geometry_(geometry), text_(text), damage_(damage) {}

// Called only when damage_ holds a value. The comparisons are inclusive, so a painted rectangle
// that merely touches a damage edge still counts as overlapping.
bool Painter::overlaps_damage(const VisitContext& context) const {
    const Rect r = painted_rect(context);
    return std::any_of(damage_->begin(), damage_->end(), [&](const Rect& d) {
        return r.x0 <= d.x1 && r.x1 >= d.x0 && r.y0 <= d.y1 && r.y1 >= d.y0;
    });
}

bool Painter::enter(const VisitContext& context) {
    const core::Node& node = context.node;
    const bool clips = clips_children(node);
    PaintEntry entry;
    entry.painted = !damage_ || overlaps_damage(context);
    // A clipping node confines its descendants to its box, so missing the damage means its whole
    // subtree misses it. Returning before the push relies on leave not being called for a skipped
    // node. A non-clipping node is still entered, because its children may reach the damage.
    if (!entry.painted && clips) {
        return false;
    }
    const double opacity = node.paint.opacity.current();
    // The opacity layer is pushed even for an unpainted node, because descendants drawn inside it
    // must still be composited at this opacity.
    if (opacity < 1.0) {
        canvas_.push_opacity_layer(static_cast<float>(opacity));
        entry.opacity_pushed = true;
    }
    if (entry.painted) {
        // Each node sets its own world transform, since earlier nodes and thumbs leave the canvas
        // at theirs.
        canvas_.set_transform(context.world);
        paint_shadows(context);
        paint_body(context);
    }
    // The clip is pushed after the body, so the node's own shadows and border stay unclipped.
    // Layers go on as opacity then clip, and leave pops them in the reverse order.
    if (clips) {
        canvas_.set_transform(context.world);
        canvas_.push_clip_layer(geometry_.rounded_rect_fill(context.id, context.width, context.height,
                                                            node.paint.corner_radius.current()));
        entry.clip_pushed = true;
    }
    stack_.push_back(entry);
    return true;
}

void Painter::leave(const VisitContext& context) {
    // Enter and leave must pair up; an empty stack here means a leave with no matching enter.
    if (stack_.empty()) {
        core::log::internal_fault("every node left was entered");
    }
    const PaintEntry entry = stack_.back();
    stack_.pop_back();
    // The thumb is drawn after the clip layer is popped, so the rounded clip does not cut it and
    // it lies above every child.
    if (entry.clip_pushed) {
        canvas_.pop_layer();
        if (entry.painted) {
            paint_thumb(context);
        }
    }
    if (entry.opacity_pushed) {
        canvas_.pop_layer();
    }
}

void Painter::paint_shadows(const VisitContext& context) {
    const core::PaintProperties& paint = context.node.paint;
    const core::Shadows& shadows = paint.shadows.current();
    const double base_radius = paint.corner_radii ? mean_radius(paint.corner_radii->current())
                                                  : paint.corner_radius.current();
    // The first entry ends on top.
    for (auto it = shadows.rbegin(); it != shadows.rend(); ++it) {
        const core::Shadow& s = *it;
        if (!(s.color.a > 0.0f)) {
            continue;
        }
        // The rectangle is the box offset and grown by the spread on every side; the blur is
        // passed separately, so blur 10 is handed over as 5.
        const Rect rect{s.offset_x - s.spread, s.offset_y - s.spread,
                        context.width + s.offset_x + s.spread, context.height + s.offset_y + s.spread};
        // A negative spread shrinks the radius with the box, clamped at square: radius 4 with
        // spread −6 gives 0.
        const double radius = std::max(base_radius + s.spread, 0.0);
        canvas_.fill_blurred_rounded_rect(rect, radius, s.color, s.blur > 0.0 ? s.blur * 0.5 : 0.0);
    }
}

void Painter::fill_rounded_box(const VisitContext& context, bool per_corner_radii) {
    const core::PaintProperties& paint = context.node.paint;
    const core::Color& fill = paint.fill.current();
    if (fill.is_invisible()) {
        return;
    }
    // Only boxes and containers ask for per-corner radii; text fields and terminals always fill
    // with the uniform radius.
    if (per_corner_radii && paint.corner_radii) {
        canvas_.fill(geometry_.rounded_rect_fill_per_corner(context.id, paint.corner_radii->current(),
                                                            context.width, context.height),
                     fill);
        return;
    }
    canvas_.fill(geometry_.rounded_rect_fill(context.id, context.width, context.height,
                                             paint.corner_radius.current()),
                 fill);
}

void Painter::stroke_border(const VisitContext& context) {
    const core::PaintProperties& paint = context.node.paint;
    const double width = paint.stroke_width.current();
    if (!(width > 0.0)) {
        return;
    }
    // Inset by half the stroke, so the stroke lies wholly inside the box.
    const double inset = width / 2.0;
    const PathData& outline =
        paint.corner_radii
            ? geometry_.rounded_rect_border_per_corner(context.id, paint.corner_radii->current(),
                                                       context.width, context.height, inset)
            : geometry_.rounded_rect_border(context.id, context.width, context.height,
                                            std::max(paint.corner_radius.current() - inset, 0.0), inset);
    canvas_.stroke(outline, paint.stroke_color.current(), default_stroke(width));
}

void Painter::paint_body(const VisitContext& context) {
    // Kinds with no branch below paint no body; a scroll view or virtual list shows only its
    // thumb, from leave.
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, core::BoxKind> || std::is_same_v<Kind, core::ContainerKind>) {
                fill_rounded_box(context, true);
                stroke_border(context);
            } else if constexpr (std::is_same_v<Kind, core::ImageKind>) {
                draw_image(context, kind.image);
            } else if constexpr (std::is_same_v<Kind, core::TextKind>) {
                // A text node's fill is its text colour, never a background.
                text_.draw(canvas_, kind, {context.node.paint.fill.current(), 0.0, 0.0, context.width},
                           context.id.bits());
            } else if constexpr (std::is_same_v<Kind, core::TextInputKind>) {
                fill_rounded_box(context, false);
                draw_field(context, kind.field);
            } else if constexpr (std::is_same_v<Kind, core::TerminalKind>) {
                fill_rounded_box(context, false);
                text_.draw_terminal(canvas_, kind.terminal, {kTerminalBrushColor, 0.0, 0.0, context.width},
                                    is_focused(context.id), context.id.bits());
            }
        },
        context.node.kind);
}

void Painter::draw_field(const VisitContext& context, const core::TextFieldState& field) {
    // Scroll offsets are negated into the brush origin, so scroll_x 30 draws the text 30 units to
    // the left.
    const text::Brush brush{field.text_color.current(), -field.scroll_x.current(), -field.scroll_y.current(),
                            context.width};
    // A multi-line field scrolls its text under its rounded box.
    if (field.multiline) {
        // Only a multi-line field is clipped here; a single-line field draws unclipped, which
        // painted_rect allows for.
        canvas_.push_clip_layer(geometry_.rounded_rect_fill(context.id, context.width, context.height,
                                                            context.node.paint.corner_radius.current()));
    }
    text_.draw_field(canvas_, field, brush, is_focused(context.id), context.id.bits());
    if (field.multiline) {
        canvas_.pop_layer();
    }
}

void Painter::draw_image(const VisitContext& context, const core::ImageState& image) {
    // No pixel buffer, or a placement refused for degenerate sizes, draws nothing and is not an
    // error.
    if (!image.pixels) {
        return;
    }
    const std::optional<ImagePlacement> placement =
        place_image(image.pixel_width, image.pixel_height, context.width, context.height, image.fit);
    if (!placement) {
        return;
    }
    // The pixel buffer's id becomes the view's identity, letting the canvas reuse a converted copy
    // while the pixels stay the same.
    const ImageView view{image.pixels->id, image.pixel_width, image.pixel_height, image.pixels->bytes};
    canvas_.push_opacity_layer(1.0f);
    canvas_.draw_image(view, placement->source, placement->paint_transform);
    canvas_.pop_layer();
}

void Painter::paint_thumb(const VisitContext& context) {
    std::optional<Rect> thumb;
    std::optional<core::Color> fill;
    if (const auto* scroll = std::get_if<core::ScrollViewKind>(&context.node.kind)) {
        const auto extents = tree_.scroll_view_extents(context.id);
        // Without extents there is no content to measure, so no thumb is drawn.
        if (!extents) {
            return;
        }
        const core::ScrollViewState& state = scroll->scroll;
        thumb = scroll_view_thumb({context.width, context.height, extents->horizontal, extents->content,
                                   state.offset.current(), state.scrollbar_width});
        // The scroll view's fill is optional and falls back to kDefaultThumbColor; a virtual list
        // always uses the default.
        fill = state.scrollbar_fill;
    } else if (const auto* list = std::get_if<core::VirtualListKind>(&context.node.kind)) {
        thumb = core::virtual_list_thumb(context.width, list->list.thumb_geometry(context.height));
    }
    if (thumb) {
        fill_scrollbar_thumb(canvas_, fill.value_or(kDefaultThumbColor), context.world, thumb->x0,
                             thumb->y0, thumb->width(), thumb->height());
    }
}

void paint_scene(const core::Tree& tree, core::NodeId root, std::uint16_t width, std::uint16_t height,
                 std::optional<std::span<const Rect>> damage, Canvas& canvas, GeometryCache& geometry,
                 text::TextRenderer& text) {
    // Identity first, so the damage clip below is built in surface pixels rather than under some
    // leftover transform.
    canvas.set_transform(Affine::identity());
    if (damage) {
        PathData region;
        for (const Rect& raw : *damage) {
            const Rect r = raw.normalized();
            // Snapped outward as RenderRegion does: x from 10.3 to 20.6 covers pixels 10 to 21.
            add_rect(region, {std::floor(r.x0), std::floor(r.y0), std::ceil(r.x1), std::ceil(r.y1)});
        }
        // All rectangles go into one path, so a single clip layer covers their union.
        canvas.push_clip_layer(region);
    }
    Painter painter(tree, canvas, geometry, text, damage);
    visit(tree, root, Affine::identity(), {0.0, 0.0, double(width), double(height)}, core::NodeId::none(), 0,
          1.0, painter);
    // Popped only when pushed, keeping the canvas layer stack balanced for the caller.
    if (damage) {
        canvas.pop_layer();
    }
}

}  // namespace zal::render
