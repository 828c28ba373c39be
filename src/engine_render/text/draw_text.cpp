// Drawing `text` nodes: the cached layout's first lines, clipped unless ellipsised.
#include <algorithm>

#include "engine_core/geometry/path_shapes.h"
#include "engine_render/text/text_renderer.h"

namespace zal::render::text {

// Converts a node's text settings into a renderer style. Any alignment other than center or end
// becomes start, and any overflow other than ellipsis becomes clip. The unit-range colour channels
// become 8-bit RGBA.
TextStyle text_node_style(const core::TextKind& text, const Color& color, float max_width) {
    TextStyle style;
    style.family = text.font_family;
    style.weight = text.font_weight;
    style.size = text.font_size;
    style.line_height = text.line_height;
    style.italic = text.options.italic;
    style.letter_spacing = text.options.letter_spacing;
    style.align = text.text_align == core::TextAlign::center ? TextAlign::center
                  : text.text_align == core::TextAlign::end  ? TextAlign::end
                                                             : TextAlign::start;
    style.wrap = text.options.wrap;
    style.max_lines = text.options.max_lines;
    style.overflow =
        text.options.overflow == core::TextOverflow::ellipsis ? TextOverflow::ellipsis : TextOverflow::clip;
    style.max_width = max_width;
    style.color = Rgba8::from_unit(color.r, color.g, color.b, color.a);
    return style;
}

// The `!(x > 0.0)` form also rejects NaN sizes. Reusing `rect_path_` avoids building a fresh path
// on every call.
void TextRenderer::fill_rect(Canvas& canvas, double x, double y, double width, double height, const Color& color) {
    if (color.is_invisible() || !(width > 0.0) || !(height > 0.0)) {
        return;
    }
    rect_path_.elements.clear();
    core::geometry::add_rect(rect_path_, {x, y, x + width, y + height});
    canvas.fill(rect_path_, color);
}

void TextRenderer::draw(Canvas& canvas, const core::TextKind& text, const Brush& brush, NodeKey node) {
    // A negative brush width is clamped to 0, so the layout never receives a negative wrap width.
    const float max_width = static_cast<float>(std::max(brush.width, 0.0));
    const TextLayout& layout = shaped_layout(node, text.text, text_node_style(text, brush.color, max_width));
    const std::size_t n = layout.lines.size();
    // `k` is how many lines get drawn. Without `max_lines` it is every line; for example, 5
    // laid-out lines with `max_lines` 3 give k = 3.
    const std::size_t k = std::min<std::size_t>(n, text.options.max_lines.value_or(n));
    bool clipped = false;
    // In ellipsis mode no clip layer is pushed. Otherwise a clip is needed only when lines are
    // dropped, or when unwrapped text is wider than the box.
    if (text.options.overflow != core::TextOverflow::ellipsis &&
        (k < n || (!text.options.wrap && layout.width() > max_width))) {
        // The clip reaches down to the bottom of the last drawn line. When k is 0 the clip has
        // zero height, and indexing `k - 1` is avoided.
        const double bottom = k == 0 ? 0.0 : layout.lines[k - 1].bottom();
        rect_path_.elements.clear();
        core::geometry::add_rect(rect_path_,
                                 {brush.origin_x, brush.origin_y, brush.origin_x + max_width, brush.origin_y + bottom});
        canvas.push_clip_layer(rect_path_);
        clipped = true;
    }
    // Only lines [0, k) are drawn, positioned at the brush origin.
    glyphs_.draw(canvas, fonts_, layout, 0, k, {brush.origin_x, brush.origin_y, std::nullopt, std::nullopt});
    // The layer is popped only when one was pushed, keeping the canvas's push/pop calls balanced.
    if (clipped) {
        canvas.pop_layer();
    }
}

}  // namespace zal::render::text
