// The text and text_input properties: text, font, line breaking, field options and the
// field's selection.
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine_py/props/kind_table.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

using namespace values;
using core::Node;
using core::TextInputKind;
using core::TextKind;
using core::TerminalKind;

// Exposes the properties of text and text_input nodes, plus font_size for terminals, as a
// KindProperty table. Each entry names the kinds it accepts. When parsed, it validates the Python
// value up front and pushes a deferred edit; when read, it converts the node's state back to
// Python. Properties shared by both text kinds branch on the node's variant when the edit runs,
// writing either TextKind's own fields or the TextInputKind field state. The text selection is
// parsed separately. It checks its byte offsets against the text the batch will leave, and its
// edit is marked late so it runs after that text is set.
constexpr uint32_t text_kinds = kinds_of<TextKind, TextInputKind>();
constexpr uint32_t text_only = kinds_of<TextKind>();
constexpr uint32_t field_only = kinds_of<TextInputKind>();
constexpr std::string_view text_phrase = "a text or text_input";
constexpr std::string_view text_only_phrase = "a text";
constexpr std::string_view field_phrase = "a text_input";

// The position of a word is its value: read_keyword's index is cast straight to core::TextAlign
// and core::TextOverflow, and for style and wrap it decides a bool. The order here must match
// those enums and the readers below.
constexpr std::array<std::string_view, 3> align_words = {"start", "center", "end"};
constexpr std::array<std::string_view, 2> style_words = {"normal", "italic"};
constexpr std::array<std::string_view, 2> wrap_words = {"word", "none"};
constexpr std::array<std::string_view, 2> overflow_words = {"clip", "ellipsis"};

// A finite number > 0 that stays positive and finite as a 32-bit float.
float read_positive_float(std::string_view name, nb::handle value) {
    const double number = read_number(name, value, false, phrase::positive);
    // A double can pass read_number and still fail as a float. For example, 1e300 becomes infinity
    // and 1e-50 becomes 0, and the next check rejects both.
    const float narrowed = float(number);
    // Written as !(narrowed > 0) so that NaN is rejected as well.
    if (!(narrowed > 0.0f) || !std::isfinite(narrowed)) fail(name, phrase::positive);
    return narrowed;
}

// A non-negative int byte offset.
std::optional<size_t> to_offset(nb::handle value) {
    const auto number = to_int64(value, false);
    // Both a negative int and a non-int give nullopt, so callers can fold the two cases into one
    // failure message.
    if (!number || *number < 0) return std::nullopt;
    return size_t(*number);
}

bool is_char_boundary(std::string_view text, size_t offset) {
    // In UTF-8, a continuation byte has the form 10xxxxxx (masked with 0xC0 it equals 0x80), and
    // any other byte starts a character. The text's end counts as a boundary, and any offset past
    // it does not. In "é" (bytes C3 A9), offsets 0 and 2 are boundaries, but 1 is not.
    return offset == text.size() || (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

nb::object byte_pair(size_t start, size_t end) { return nb::make_tuple(start, end); }

// The member pointer lets one definition serve each bool field of TextFieldState. The bool is read
// during parsing, so a wrong type fails before any edit is pushed.
template <bool core::TextFieldState::*Field>
constexpr KindProperty field_flag(std::string_view name) {
    return {name, field_only, field_phrase,
            [](const KindInput& in, Changes& out) {
                push_kind_edit(out, [x = read_bool(in.name, in.value)](Node& n) {
                    state_of<TextInputKind>(n).field.*Field = x;
                });
            },
            [](const Node& n) -> nb::object { return nb::bool_(state_of<TextInputKind>(n).field.*Field); }};
}

template <std::optional<core::Color> core::TextFieldState::*Field>
constexpr KindProperty field_color(std::string_view name) {
    return {name, field_only, field_phrase,
            [](const KindInput& in, Changes& out) {
                // The field is a std::optional, so an empty result from read_optional_color leaves
                // it unset.
                push_kind_edit(out, [c = read_optional_color(in.name, in.value)](Node& n) {
                    state_of<TextInputKind>(n).field.*Field = c;
                });
            },
            [](const Node& n) { return optional_color_to_py(state_of<TextInputKind>(n).field.*Field); }};
}

// Each span only has to satisfy start <= end. The new list replaces the field's spans wholesale,
// and an empty list clears them.
void parse_syntax_spans(const KindInput& in, Changes& out) {
    constexpr std::string_view spans_phrase = "a list of (start, end, color) tuples";
    const auto items = to_items(in.value);
    if (!items) fail(in.name, spans_phrase);
    std::vector<core::SyntaxSpan> spans;
    spans.reserve(items->size());
    for (const nb::object& item : *items) {
        if (!PyTuple_Check(item.ptr()) || PyTuple_GET_SIZE(item.ptr()) != 3) fail(in.name, spans_phrase);
        const auto start = to_offset(PyTuple_GET_ITEM(item.ptr(), 0));
        const auto end = to_offset(PyTuple_GET_ITEM(item.ptr(), 1));
        // (5, 3, c) fails, while (3, 3, c), an empty span, is accepted.
        if (!start || !end || *start > *end) fail(in.name, spans_phrase);
        spans.push_back({*start, *end, read_color(in.name, PyTuple_GET_ITEM(item.ptr(), 2))});
    }
    // The vector is moved into the lambda, so parsing does not copy it a second time.
    push_kind_edit(out, [spans = std::move(spans)](Node& n) { state_of<TextInputKind>(n).field.syntax_spans = spans; });
}

nb::object read_syntax_spans(const Node& n) {
    nb::list list;
    for (const core::SyntaxSpan& span : state_of<TextInputKind>(n).field.syntax_spans) {
        list.append(nb::make_tuple(span.start, span.end, color_to_py(span.color)));
    }
    return list;
}

// Follows the same rules as syntax spans: each range needs start <= end, and the whole list
// replaces the previous one.
void parse_folded_ranges(const KindInput& in, Changes& out) {
    constexpr std::string_view ranges_phrase = "a list of (start, end) tuples";
    const auto items = to_items(in.value);
    if (!items) fail(in.name, ranges_phrase);
    std::vector<core::ByteRange> ranges;
    ranges.reserve(items->size());
    for (const nb::object& item : *items) {
        if (!PyTuple_Check(item.ptr()) || PyTuple_GET_SIZE(item.ptr()) != 2) fail(in.name, ranges_phrase);
        const auto start = to_offset(PyTuple_GET_ITEM(item.ptr(), 0));
        const auto end = to_offset(PyTuple_GET_ITEM(item.ptr(), 1));
        if (!start || !end || *start > *end) fail(in.name, ranges_phrase);
        ranges.push_back({*start, *end});
    }
    push_kind_edit(out, [ranges = std::move(ranges)](Node& n) { state_of<TextInputKind>(n).field.folded_ranges = ranges; });
}

nb::object read_folded_ranges(const Node& n) {
    nb::list list;
    for (const core::ByteRange& range : state_of<TextInputKind>(n).field.folded_ranges) {
        list.append(byte_pair(range.start, range.end));
    }
    return list;
}

const KindProperty text_table[] = {
    {"text", text_kinds, text_phrase,
     [](const KindInput& in, Changes& out) {
         // read_str runs at parse time. The branch on the node's variant happens only when the
         // edit runs, so one edit fits either kind.
         push_kind_edit(out, [text = read_str(in.name, in.value)](Node& n) {
             if (auto* input = std::get_if<TextInputKind>(&n.kind)) {
                 // A text_input's text goes through the field's replace_text, while a text node's
                 // string is assigned directly.
                 input->field.replace_text(text);
             } else {
                 state_of<TextKind>(n).text = text;
             }
         });
     },
     [](const Node& n) {
         if (const auto* input = std::get_if<TextInputKind>(&n.kind)) return str_to_py(input->field.text);
         return str_to_py(state_of<TextKind>(n).text);
     }},
    {"font_family", text_kinds, text_phrase,
     [](const KindInput& in, Changes& out) {
         const auto family = to_str(in.value);
         // An empty family is rejected here, whereas text and placeholder accept an empty str.
         if (!family || family->empty()) fail(in.name, "a non-empty str");
         // The parsed value is copied into an owned std::string that the edit captures.
         push_kind_edit(out, [family = std::string(*family)](Node& n) {
             if (auto* input = std::get_if<TextInputKind>(&n.kind)) {
                 input->field.font_family = family;
             } else {
                 state_of<TextKind>(n).font_family = family;
             }
         });
     },
     [](const Node& n) {
         if (const auto* input = std::get_if<TextInputKind>(&n.kind)) return str_to_py(input->field.font_family);
         return str_to_py(state_of<TextKind>(n).font_family);
     }},
    {"font_weight", text_kinds, text_phrase,
     [](const KindInput& in, Changes& out) {
         constexpr std::string_view weight_phrase = "a number from 1 to 1000";
         const double weight = read_number(in.name, in.value, false, weight_phrase);
         // The range is inclusive, so 1 and 1000 are accepted. The value is narrowed to float when
         // captured.
         if (weight < 1.0 || weight > 1000.0) fail(in.name, weight_phrase);
         push_kind_edit(out, [weight = float(weight)](Node& n) {
             if (auto* input = std::get_if<TextInputKind>(&n.kind)) {
                 input->field.font_weight = weight;
             } else {
                 state_of<TextKind>(n).font_weight = weight;
             }
         });
     },
     [](const Node& n) -> nb::object {
         if (const auto* input = std::get_if<TextInputKind>(&n.kind)) return nb::float_(input->field.font_weight);
         return nb::float_(state_of<TextKind>(n).font_weight);
     }},
    {"font_size", kinds_of<TextKind, TextInputKind, TerminalKind>(), "a text, text_input, or terminal",
     [](const KindInput& in, Changes& out) {
         const float size = read_positive_float(in.name, in.value);
         KindEdit edit{[size](Node& n) {
             if (auto* input = std::get_if<TextInputKind>(&n.kind)) {
                 input->field.font_size = size;
             } else if (auto* terminal = std::get_if<TerminalKind>(&n.kind)) {
                 terminal->terminal.font_size = size;
             } else {
                 state_of<TextKind>(n).font_size = size;
             }
         }};
         // Decided by the node's kind at parse time, so only a terminal's font_size edit asks for
         // a refit.
         edit.refits_terminal = std::holds_alternative<TerminalKind>(in.node.kind);
         out.push_back(std::move(edit));
     },
     [](const Node& n) -> nb::object {
         if (const auto* input = std::get_if<TextInputKind>(&n.kind)) return nb::float_(input->field.font_size);
         if (const auto* terminal = std::get_if<TerminalKind>(&n.kind)) return nb::float_(terminal->terminal.font_size);
         return nb::float_(state_of<TextKind>(n).font_size);
     }},
    {"line_height", text_only, text_only_phrase,
     [](const KindInput& in, Changes& out) {
         std::optional<float> height;
         // None clears line_height. Any other value must be a positive float.
         if (!in.value.is_none()) height = read_positive_float(in.name, in.value);
         push_kind_edit(out, [height](Node& n) { state_of<TextKind>(n).line_height = height; });
     },
     [](const Node& n) {
         const auto& height = state_of<TextKind>(n).line_height;
         return height ? nb::object(nb::float_(*height)) : nb::none();
     }},
    {"text_align", text_only, text_only_phrase,
     [](const KindInput& in, Changes& out) {
         const auto align = core::TextAlign(read_keyword(in.name, in.value, align_words));
         push_kind_edit(out, [align](Node& n) { state_of<TextKind>(n).text_align = align; });
     },
     [](const Node& n) { return word_to_py(align_words, size_t(state_of<TextKind>(n).text_align)); }},
    {"font_style", text_only, text_only_phrase,
     [](const KindInput& in, Changes& out) {
         // Index 1 ("italic") sets italic, and index 0 ("normal") clears it.
         const bool italic = read_keyword(in.name, in.value, style_words) == 1;
         push_kind_edit(out, [italic](Node& n) { state_of<TextKind>(n).options.italic = italic; });
     },
     [](const Node& n) { return word_to_py(style_words, state_of<TextKind>(n).options.italic ? 1 : 0); }},
    {"letter_spacing", text_only, text_only_phrase,
     [](const KindInput& in, Changes& out) {
         const float spacing = float(read_number(in.name, in.value));
         // Negative spacing is allowed, but a finite double that overflows as a float, such as
         // 1e40, becomes infinity and is rejected.
         if (!std::isfinite(spacing)) fail(in.name, phrase::number);
         push_kind_edit(out, [spacing](Node& n) { state_of<TextKind>(n).options.letter_spacing = spacing; });
     },
     [](const Node& n) -> nb::object { return nb::float_(state_of<TextKind>(n).options.letter_spacing); }},
    {"wrap", text_only, text_only_phrase,
     [](const KindInput& in, Changes& out) {
         // "word" (index 0) turns wrapping on and "none" turns it off. The reader maps the bool
         // back to the same index.
         const bool wrap = read_keyword(in.name, in.value, wrap_words) == 0;
         push_kind_edit(out, [wrap](Node& n) { state_of<TextKind>(n).options.wrap = wrap; });
     },
     [](const Node& n) { return word_to_py(wrap_words, state_of<TextKind>(n).options.wrap ? 0 : 1); }},
    {"max_lines", text_only, text_only_phrase,
     [](const KindInput& in, Changes& out) {
         // The result of read_positive_optional_int is stored as is; an empty one makes max_lines
         // read back as None.
         push_kind_edit(out, [lines = read_positive_optional_int(in.name, in.value)](Node& n) {
             state_of<TextKind>(n).options.max_lines = lines;
         });
     },
     [](const Node& n) {
         const auto& lines = state_of<TextKind>(n).options.max_lines;
         return lines ? nb::object(nb::int_(*lines)) : nb::none();
     }},
    {"overflow", text_only, text_only_phrase,
     [](const KindInput& in, Changes& out) {
         const auto overflow = core::TextOverflow(read_keyword(in.name, in.value, overflow_words));
         push_kind_edit(out, [overflow](Node& n) { state_of<TextKind>(n).options.overflow = overflow; });
     },
     [](const Node& n) { return word_to_py(overflow_words, size_t(state_of<TextKind>(n).options.overflow)); }},
    field_flag<&core::TextFieldState::multiline>("multiline"),
    field_flag<&core::TextFieldState::show_whitespace>("show_whitespace"),
    {"syntax_spans", field_only, field_phrase, parse_syntax_spans, read_syntax_spans},
    {"folded_ranges", field_only, field_phrase, parse_folded_ranges, read_folded_ranges},
    {"placeholder", field_only, field_phrase,
     [](const KindInput& in, Changes& out) {
         push_kind_edit(out, [text = read_str(in.name, in.value)](Node& n) {
             state_of<TextInputKind>(n).field.placeholder = text;
         });
     },
     [](const Node& n) { return str_to_py(state_of<TextInputKind>(n).field.placeholder); }},
    field_color<&core::TextFieldState::placeholder_fill>("placeholder_fill"),
    field_color<&core::TextFieldState::caret_color>("caret_color"),
    field_color<&core::TextFieldState::selection_fill>("selection_fill"),
    field_flag<&core::TextFieldState::obscured>("obscured"),
};

}  // namespace

// text_table is a namespace-scope array, so the span stays valid for the whole program.
std::span<const KindProperty> text_properties() { return text_table; }

void parse_text_selection(const KindInput& in, Changes& out) {
    constexpr std::string_view pair_phrase = "a (start, end) tuple of byte offsets";
    // Only a 2-tuple is accepted here, and a list or other sequence fails.
    if (!PyTuple_Check(in.value.ptr()) || PyTuple_GET_SIZE(in.value.ptr()) != 2) fail(in.name, pair_phrase);
    const auto start = to_int64(PyTuple_GET_ITEM(in.value.ptr(), 0), false);
    const auto end = to_int64(PyTuple_GET_ITEM(in.value.ptr(), 1), false);
    if (!start || !end) fail(in.name, pair_phrase);
    // The text this selection will land in: the batch's own `text` when it brings a valid one.
    std::string_view text = state_of<TextInputKind>(in.node).field.text;
    if (PyObject* batch_text = PyDict_GetItemString(in.props.ptr(), "text")) {
        // A batch text that is not a str is ignored here, so the check falls back to the current
        // text; the text property's own parser rejects that value.
        if (const auto given = to_str(batch_text)) text = *given;
    }
    // start is checked to be >= 0 and <= end before the casts, so neither offset wraps. With the
    // text "aé" (3 bytes), (0, 3) and (1, 1) pass. (2, 3) fails because byte 2 lies inside é, and
    // (0, 4) fails because it runs past the end.
    const bool valid = *start >= 0 && *start <= *end && uint64_t(*end) <= text.size() &&
                       is_char_boundary(text, size_t(*start)) && is_char_boundary(text, size_t(*end));
    if (!valid) {
        fail(in.name, "byte offsets with start <= end <= " + std::to_string(text.size()) + " on character boundaries");
    }
    KindEdit edit{[start = size_t(*start), end = size_t(*end)](Node& n) {
        core::TextFieldState& field = state_of<TextInputKind>(n).field;
        field.caret = end;
        // end becomes the caret. An empty selection clears the anchor, so it reads back as (caret,
        // caret).
        field.anchor = start == end ? std::nullopt : std::optional<size_t>(start);
        field.remembered_column.reset();
    }};
    // Late so that it runs after any text change from the same batch, which is the text the
    // offsets were checked against.
    edit.late = true;
    out.push_back(std::move(edit));
}

nb::object read_text_selection(const Node& n) {
    const core::TextFieldState& field = state_of<TextInputKind>(n).field;
    // Reads back as (anchor, caret), the order parse_text_selection takes; with no anchor, both
    // values are the caret.
    return byte_pair(field.anchor.value_or(field.caret), field.caret);
}

}  // namespace zal::py::node_props
