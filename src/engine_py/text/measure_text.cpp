// Window.measure_text argument validation and measurement.
#include "engine_py/text/measure_text.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "engine_render/text/shaper.h"

namespace nb = nanobind;
using zal::render::text::TextOverflow;
using zal::render::text::TextStyle;

namespace zal::py {

namespace {

// Raises ValueError as "measure_text: `name` must be phrase". It never returns, so callers need no
// code after calling it.
[[noreturn]] void reject(std::string_view name, std::string_view phrase) {
    std::string message = "measure_text: `";
    message += name;
    message += "` must be ";
    message += phrase;
    throw nb::value_error(message.c_str());
}

// The index of `value` among `words`; otherwise ValueError listing them.
std::size_t keyword(nb::handle value, std::string_view name, std::initializer_list<std::string_view> words) {
    // A value that is not a str skips the search and falls straight through to the error.
    if (nb::isinstance<nb::str>(value)) {
        const std::string_view given = nb::borrow<nb::str>(value).c_str();
        std::size_t index = 0;
        for (std::string_view word : words) {
            if (word == given) {
                return index;
            }
            ++index;
        }
    }
    // Lists the accepted words separated by commas, e.g. {"clip", "ellipsis"} gives "one of: clip,
    // ellipsis". The separator is skipped only for a word equal to the first, so the lists passed
    // here hold distinct words.
    std::string phrase = "one of: ";
    for (std::string_view word : words) {
        if (word != *words.begin()) {
            phrase += ", ";
        }
        phrase += word;
    }
    reject(name, phrase);
}

// A Python int or float (not bool) as a 32-bit float; nullopt for anything else, and for
// values a 32-bit float cannot hold.
std::optional<float> number(nb::handle value) {
    // bool is refused explicitly because Python's bool is a subclass of int, so True would
    // otherwise be read as 1.
    if (nb::isinstance<nb::bool_>(value) || !(nb::isinstance<nb::int_>(value) || nb::isinstance<nb::float_>(value))) {
        return std::nullopt;
    }
    // PyFloat_AsDouble also accepts ints, converting them through their float conversion.
    const double wide = PyFloat_AsDouble(value.ptr());
    if (wide == -1.0 && PyErr_Occurred()) {  // an int too large for a double
        PyErr_Clear();
        return std::nullopt;
    }
    const auto narrow = static_cast<float>(wide);
    // A finite double beyond float range, such as 1e39, narrows to infinity and is refused. An
    // input that is already infinite or NaN passes through for the caller to judge.
    if (std::isfinite(wide) && !std::isfinite(narrow)) {
        return std::nullopt;
    }
    return narrow;
}

// Only finite values above zero pass, so NaN, infinity, 0 and negatives all raise.
float positive(nb::handle value, std::string_view name) {
    const std::optional<float> n = number(value);
    if (!n || !std::isfinite(*n) || *n <= 0.0f) {
        reject(name, "a positive number");
    }
    return *n;
}

}  // namespace

nb::tuple measure_text(const std::string& text, const std::string& font_family, nb::handle font_size,
                       nb::handle font_weight, nb::handle font_style, nb::handle letter_spacing,
                       nb::handle line_height, nb::handle max_width, nb::handle wrap, nb::handle max_lines,
                       nb::handle overflow) {
    // Arguments are checked in the order below, so when several are bad, the first bad one in this
    // order is reported; font_family comes last.
    TextStyle style;
    // keyword returns the word's index: 1 means "italic", and wrap is on only for "word" (index
    // 0).
    style.italic = keyword(font_style, "font_style", {"normal", "italic"}) == 1;
    style.wrap = keyword(wrap, "wrap", {"word", "none"}) == 0;
    style.overflow = keyword(overflow, "overflow", {"clip", "ellipsis"}) == 1 ? TextOverflow::ellipsis : TextOverflow::clip;
    style.size = positive(font_size, "font_size");

    const std::optional<float> weight = number(font_weight);
    // The range test is negated so that NaN, which fails both comparisons, is refused too.
    if (!weight || !(*weight >= 1.0f && *weight <= 1000.0f)) {
        reject("font_weight", "a number from 1 to 1000");
    }
    style.weight = *weight;
    const std::optional<float> spacing = number(letter_spacing);
    if (!spacing || !std::isfinite(*spacing)) {
        reject("letter_spacing", "a number");
    }
    style.letter_spacing = *spacing;
    if (!line_height.is_none()) {
        style.line_height = positive(line_height, "line_height");
    }
    if (!max_width.is_none()) {
        const std::optional<float> width = number(max_width);
        // Infinity is accepted and maps to unbounded_width, meaning no width limit.
        if (!width || std::isnan(*width) || *width < 0.0f) {
            reject("max_width", "a non-negative number or None");
        }
        style.max_width = std::isinf(*width) ? render::text::unbounded_width : *width;
    }
    if (!max_lines.is_none()) {
        long long lines = 0;
        // try_cast fails for ints beyond long long, which are refused like zero or negative
        // counts.
        if (nb::isinstance<nb::bool_>(max_lines) || !nb::isinstance<nb::int_>(max_lines) ||
            !nb::try_cast<long long>(max_lines, lines) || lines < 1) {
            reject("max_lines", "a positive int or None");
        }
        // Clamped to 32 bits: 2**40 lines becomes UINT32_MAX.
        style.max_lines = static_cast<std::uint32_t>(std::min<long long>(lines, UINT32_MAX));
    }
    if (font_family.empty()) {
        reject("font_family", "a non-empty str");
    }
    style.family = font_family;

    // Measurement runs on the shaper this lease hands out, the same one _shaper_stats reports on.
    render::text::ShaperLease shaper;
    const render::text::MeasuredSize size = shaper->measure(text, style);
    // The float sizes are widened to double for the Python tuple.
    return nb::make_tuple(static_cast<double>(size.width), static_cast<double>(size.height));
}

}  // namespace zal::py
