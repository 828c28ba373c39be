/*
 * Converts Python values into the layout style's 32-bit lengths, percentages and dimensions, and
 * converts them back. The public forms rest on three parsers: number takes anything float()
 * converts except bool and str, non_negative narrows that to finite values not below zero, and
 * percent reads a str ending in '%' through the local decimal parser. The Dimension builders try
 * these in a fixed order and raise a "must be" error through values::fail when none matches.
 * dimension_to_py reverses the conversion.
 */
#include "engine_py/props/layout_value_forms.h"

#include "engine_py/support/py_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine_core/layout/grid_text.h"

namespace nb = nanobind;

namespace zal::py::layout_forms {

using core::layout::Dimension;

// Narrowing a double past the float range must give infinity, which the finiteness checks reject.
static_assert(std::numeric_limits<float>::is_iec559);

namespace {

// A decimal floating-point text (optional sign, fraction, exponent), nothing around it.
std::optional<float> decimal(std::string_view text) {
    // std::from_chars rejects a leading '+', so it is removed here by hand. A second sign after it
    // ("++5", "+-5") must still fail, because from_chars would accept the '-'.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    }
    const char* first = text.data();
    const char* last = first + text.size();
    float value = 0.0f;
    // from_chars skips no white space, and a trailing character leaves end short of last, so "5px"
    // and "5 " are both rejected.
    auto [end, error] = std::from_chars(first, last, value);
    if (end != last) return std::nullopt;
    // On out-of-range the float result is unusable, so the text is read again as a double. A
    // magnitude below 1 (e.g. "1e-50") is underflow and narrows to a tiny or zero float. "1e50"
    // stays rejected.
    if (error == std::errc::result_out_of_range) {
        // Tiny texts underflow towards zero; only huge ones are really out of range.
        double wide = 0.0;
        auto [wide_end, wide_error] = std::from_chars(first, last, wide);
        if (wide_error != std::errc() || wide_end != last || std::fabs(wide) >= 1.0) return std::nullopt;
        return static_cast<float>(wide);
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

// Only the exact str "auto" counts; "Auto" and " auto" do not.
bool is_auto_text(nb::handle value) {
    return PyUnicode_Check(value.ptr()) && PyUnicode_CompareWithASCIIString(value.ptr(), "auto") == 0;
}

}  // namespace

// bool is refused first because Python's bool is an int and would read as 0 or 1. str is refused
// because float() would parse it. A conversion failure leaves a Python error set; it is cleared so
// the value simply reads as nothing.
std::optional<float> number(nb::handle value) {
    if (PyBool_Check(value.ptr()) || PyUnicode_Check(value.ptr())) return std::nullopt;
    const double wide = PyFloat_AsDouble(value.ptr());
    if (wide == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return std::nullopt;
    }
    // NaN survives the narrowing, and doubles past the float range become infinite (e.g. 1e39).
    // Callers that need finite values check for this themselves.
    return static_cast<float>(wide);
}

std::optional<float> non_negative(nb::handle value) {
    const auto parsed = number(value);
    if (!parsed || !std::isfinite(*parsed) || *parsed < 0.0f) return std::nullopt;
    return parsed;
}

// The last character must be '%'. The body before it is trimmed with str.strip and then parsed by
// decimal. Example: " 12.5 %" gives body " 12.5 ", then "12.5", then 12.5, and the result is
// 0.125.
std::optional<float> percent(nb::handle value) {
    if (!PyUnicode_Check(value.ptr())) return std::nullopt;
    const Py_ssize_t length = PyUnicode_GetLength(value.ptr());
    if (length < 1 || PyUnicode_ReadChar(value.ptr(), length - 1) != '%') return std::nullopt;
    // Python's strip() trims the same Unicode white space the grid texts skip.
    nb::object body = nb::steal(PyUnicode_Substring(value.ptr(), 0, length - 1));
    // A failed substring leaves a Python error set; python_error carries that error to the caller.
    if (!body.is_valid()) throw nb::python_error();
    body = body.attr("strip")();
    const auto text = values::to_str(body);
    if (!text) return std::nullopt;
    const auto parsed = decimal(*text);
    // Negative, NaN and infinite percentages are rejected. "-0%" passes as -0.0.
    if (!parsed || !std::isfinite(*parsed) || *parsed < 0.0f) return std::nullopt;
    return *parsed / 100.0f;
}

// A non-negative number is tried first, then a percentage. A negative number, "auto" and None all
// fall through to the error.
Dimension length_percentage(std::string_view name, nb::handle value) {
    if (const auto length = non_negative(value)) return Dimension::length(*length);
    if (const auto fraction = percent(value)) return Dimension::percent(*fraction);
    values::fail(name, length_percentage_phrase);
}

// None and "auto" both mean automatic. Unlike length_percentage, any finite number is taken here,
// negatives included: -4 gives length -4.
Dimension length_percentage_auto(std::string_view name, nb::handle value) {
    if (value.is_none() || is_auto_text(value)) return Dimension::automatic();
    if (const auto length = number(value); length && std::isfinite(*length)) return Dimension::length(*length);
    if (const auto fraction = percent(value)) return Dimension::percent(*fraction);
    values::fail(name, length_percentage_auto_phrase);
}

// This accepts "auto" but not None, unlike length_percentage_auto; negative numbers are refused.
Dimension dimension(std::string_view name, nb::handle value) {
    if (const auto length = non_negative(value)) return Dimension::length(*length);
    if (is_auto_text(value)) return Dimension::automatic();
    if (const auto fraction = percent(value)) return Dimension::percent(*fraction);
    values::fail(name, dimension_phrase);
}

float non_negative_or_fail(std::string_view name, nb::handle value) {
    if (const auto parsed = non_negative(value)) return *parsed;
    values::fail(name, non_negative_phrase);
}

nb::object float_to_py(float value) { return nb::float_(static_cast<double>(value)); }

// A length returns as a Python float. A percentage is scaled back by 100 and suffixed with '%', so
// a stored 0.125 is formatted from 12.5. The automatic case breaks out to the final "auto" return.
nb::object dimension_to_py(Dimension value) {
    switch (value.unit) {
        case Dimension::Unit::length: return float_to_py(value.value);
        case Dimension::Unit::percent: {
            const std::string text = core::layout::grid_text::format_float32_shortest(value.value * 100.0f) + "%";
            return nb::str(text.data(), text.size());
        }
        case Dimension::Unit::automatic: break;
    }
    return nb::str("auto");
}

}  // namespace zal::py::layout_forms
