// The Python value forms of layout properties (numbers, percentages, lengths, dimensions):
// conversion into the style's 32-bit values, their error messages, and their read-back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nanobind/nanobind.h>

#include "engine_core/layout/style.h"

namespace zal::py::layout_forms {

// Error descriptions of the forms, completing "node property `{}` must be {}".
inline constexpr std::string_view length_percentage_phrase = "a non-negative number or a percentage like \"50%\"";
inline constexpr std::string_view length_percentage_auto_phrase =
    "a number, a percentage like \"50%\", \"auto\", or None";
inline constexpr std::string_view dimension_phrase = "a number, \"auto\", or a percentage like \"50%\"";
inline constexpr std::string_view non_negative_phrase = "a non-negative number";

// Any value Python's float() takes by conversion (not a str, never a bool), narrowed to
// 32 bits; out-of-range values come out infinite.
std::optional<float> number(nanobind::handle value);

// A finite number not below zero (-0.0 passes).
std::optional<float> non_negative(nanobind::handle value);

// A str "N%" with N a finite decimal not below zero, as a fraction (N / 100).
std::optional<float> percent(nanobind::handle value);

// The forms below raise "must be" errors naming property `name`.
core::layout::Dimension length_percentage(std::string_view name, nanobind::handle value);
core::layout::Dimension length_percentage_auto(std::string_view name, nanobind::handle value);
core::layout::Dimension dimension(std::string_view name, nanobind::handle value);
float non_negative_or_fail(std::string_view name, nanobind::handle value);

// The stored 32-bit value widened to a Python float.
nanobind::object float_to_py(float value);

// A length as a float, a percentage as "N%" (N shortest), auto as "auto".
nanobind::object dimension_to_py(core::layout::Dimension value);

}  // namespace zal::py::layout_forms
