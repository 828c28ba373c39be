// The state of `text` and `text_input` nodes: line-breaking options, the text node's style
// and the text field record that editing works on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine_core/animation/animation.h"
#include "engine_core/support/color.h"

namespace zal::core {

enum class TextOverflow : uint8_t { clip, ellipsis };
enum class TextAlign : uint8_t { start, center, end };

// The line-breaking options measurement and painting share.
struct TextOptions {
    std::optional<uint32_t> max_lines;
    float letter_spacing = 0.0f;
    bool italic = false;
    bool wrap = true;  // word wrapping
    TextOverflow overflow = TextOverflow::clip;
    bool operator==(const TextOptions&) const = default;
};

struct TextKind {
    std::string text;
    TextOptions options;
    std::string font_family = "Roboto";
    std::optional<float> line_height;  // a multiple of the font size
    float font_weight = 400.0f;
    float font_size = 16.0f;
    TextAlign text_align = TextAlign::start;
};

// A run of the field's text drawn in its own colour; byte offsets.
struct SyntaxSpan {
    size_t start = 0;
    size_t end = 0;
    Color color;
    bool operator==(const SyntaxSpan&) const = default;
};

struct ByteRange {
    size_t start = 0;
    size_t end = 0;
    bool operator==(const ByteRange&) const = default;
};

struct TextFieldState {
    std::string text;
    size_t caret = 0;  // byte offset
    std::optional<size_t> anchor;  // the other end of the selection
    std::optional<size_t> remembered_column;  // kept across vertical moves, cleared by edits
    Animated<Color> text_color{Color::opaque_black()};
    Animated<double> scroll_x{0.0};
    Animated<double> scroll_y{0.0};
    std::string placeholder;
    std::string font_family = "Roboto";
    float font_weight = 400.0f;
    float font_size = 16.0f;
    std::optional<Color> placeholder_fill, caret_color, selection_fill;
    bool multiline = false;
    bool show_whitespace = false;
    bool obscured = false;
    std::vector<SyntaxSpan> syntax_spans;
    std::vector<ByteRange> folded_ranges;
    std::optional<std::string> composition;  // the IME preedit shown at the caret

    // Replaces the text, collapsing the selection to a caret at its end.
    void replace_text(std::string new_text) {
        text = std::move(new_text);
        caret = text.size();
        anchor.reset();
        remembered_column.reset();
    }
};

struct TextInputKind {
    TextFieldState field;
};

}  // namespace zal::core
