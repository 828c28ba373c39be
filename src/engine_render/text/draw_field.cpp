// Drawing `text_input` nodes: display text (composition, folds, substitution), the
// placeholder, selection, glyphs, composition underline and caret.
#include <algorithm>
#include <limits>
#include <string>

#include "engine_render/text/layout_geometry.h"
#include "engine_render/text/text_renderer.h"

namespace zal::render::text {

namespace {

// Caret width in the layout's units.
constexpr float caret_width = 1.5f;

// Offsets above the 32-bit range saturate at its maximum instead of wrapping.
std::uint32_t offset32(std::size_t offset) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(offset, std::numeric_limits<std::uint32_t>::max()));
}

// Derives the default placeholder and selection colours from the text colour.
Color with_alpha_scaled(Color c, float factor) {
    c.a *= factor;
    return c;
}

Rgba8 rgba8(const Color& c) { return Rgba8::from_unit(c.r, c.g, c.b, c.a); }

}  // namespace

void TextRenderer::draw_field(Canvas& canvas, const core::TextFieldState& field, const Brush& brush, bool focused,
                              NodeKey node) {
    // While an IME composition is pending it is shown at the caret, and offsets are used
    // as they are: folds and substitution apply to committed text only.
    const bool composing = field.composition && !field.composition->empty();
    std::string composed;
    std::uint32_t composed_start = 0;
    std::uint32_t composed_end = 0;
    if (composing) {
        // The caret is clamped to the text size, so a caret past the end puts the composition at
        // the end.
        const std::size_t caret = std::min(field.caret, field.text.size());
        composed.reserve(field.text.size() + field.composition->size());
        // Example: text "ab", caret 1 and composition "X" give "aXb" and a composed range of [1,
        // 2).
        composed.append(field.text, 0, caret).append(*field.composition).append(field.text, caret);
        composed_start = offset32(caret);
        composed_end = offset32(caret + field.composition->size());
    }
    std::vector<ByteRange> folds;
    folds.reserve(field.folded_ranges.size());
    for (const core::ByteRange& r : field.folded_ranges) {
        folds.emplace_back(offset32(r.start), offset32(r.end));
    }
    const FieldDisplay display(composing ? std::string_view(composed) : std::string_view(field.text), folds,
                               {field.obscured, field.show_whitespace});
    const auto to_display = [&](std::size_t offset) {
        // While composing, offsets index the composed string directly. Otherwise they are mapped
        // through the folds and substitutions of the display.
        return composing ? offset32(offset) : display.to_display(offset32(offset));
    };

    const Color& text_color = field.text_color.current();
    // The placeholder shows only when the field is empty, nothing is being composed and a
    // placeholder is set.
    const bool placeholder = field.text.empty() && !composing && !field.placeholder.empty();
    TextStyle style;
    style.family = field.font_family;
    style.weight = field.font_weight;
    style.size = field.font_size;
    // A single-line field is limited to the brush width, with a negative width clamped to 0. A
    // multiline field gets no width limit.
    style.max_width = field.multiline ? unbounded_width : static_cast<float>(std::max(brush.width, 0.0));
    std::string_view shown = display.text();
    if (placeholder) {
        // The placeholder colour defaults to the text colour at 60% alpha. Syntax spans are
        // skipped here because they index the field text, not the placeholder.
        style.color = rgba8(field.placeholder_fill.value_or(with_alpha_scaled(text_color, 0.6f)));
        shown = field.placeholder;
    } else {
        style.color = rgba8(text_color);
        for (const core::SyntaxSpan& span : field.syntax_spans) {
            style.spans.push_back({to_display(span.start), to_display(span.end), rgba8(span.color)});
        }
    }
    const TextLayout& layout = shaped_layout(node, shown, style);
    const double ox = brush.origin_x;
    const double oy = brush.origin_y;

    // The selection is filled before the glyphs so the text stays on top. It is drawn only when
    // the anchor differs from the caret.
    if (!placeholder && field.anchor && *field.anchor != field.caret) {
        const Color fill = field.selection_fill.value_or(with_alpha_scaled(text_color, 0.3f));
        for (const TextRect& r : selection_rects(layout, to_display(*field.anchor), to_display(field.caret))) {
            fill_rect(canvas, ox + r.x, oy + r.y, r.width, r.height, fill);
        }
    }
    glyphs_.draw(canvas, fonts_, layout, 0, layout.lines.size(), {ox, oy, std::nullopt, std::nullopt});
    if (composing) {
        // The composed range is underlined with a 1-unit bar along the bottom of each of its
        // rects, in the text colour.
        for (const TextRect& r : selection_rects(layout, composed_start, composed_end)) {
            fill_rect(canvas, ox + r.x, oy + r.y + r.height - 1.0, r.width, 1.0, text_color);
        }
    }
    if (focused) {
        // The caret sits at the end of the composition while composing, and at offset 0 when the
        // placeholder is shown.
        const std::uint32_t at = composing ? composed_end : placeholder ? 0 : to_display(field.caret);
        const TextRect r = caret_rect(layout, at, caret_width);
        fill_rect(canvas, ox + r.x, oy + r.y, r.width, r.height, field.caret_color.value_or(text_color));
    }
}

}  // namespace zal::render::text
