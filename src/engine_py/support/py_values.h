// The Python value grammar every property vocabulary shares: reading bools, ints, numbers,
// fractions, colours, strings and keywords out of Python objects, with the exact phrases of
// "node property `{}` must be {}", and writing values back as Python objects.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nanobind/nanobind.h>

#include "engine_core/support/color.h"

namespace zal::py::values {

namespace phrase {
inline constexpr std::string_view bool_ = "a bool";
inline constexpr std::string_view int_ = "an int";
inline constexpr std::string_view number = "a number";
inline constexpr std::string_view non_negative = "a non-negative number";
inline constexpr std::string_view positive = "a positive number";
inline constexpr std::string_view fraction = "a number from 0.0 to 1.0";
inline constexpr std::string_view color = "an (r, g, b, a) tuple of 0-255 ints";
inline constexpr std::string_view optional_number = "a number or None";
inline constexpr std::string_view str = "a str";
inline constexpr std::string_view optional_str = "a str or None";
inline constexpr std::string_view positive_optional_int = "a positive int or None";
inline constexpr std::string_view positive_int = "a positive int";
inline constexpr std::string_view non_negative_int = "a non-negative int";
inline constexpr std::string_view callable = "a callable";
}  // namespace phrase

// Raises ValueError "node property `{name}` must be {phrase}".
[[noreturn]] void fail(std::string_view name, std::string_view phrase);
// Raises ValueError "node property `{name}` {rest}".
[[noreturn]] void fail_with(std::string_view name, std::string_view rest);

// Conversions that never raise: nothing when the value does not have the shape. A Python
// error raised by the value's own conversion methods is swallowed into "nothing".
bool is_bool(nanobind::handle value);
// Any real number (float, int or an object with __float__ / __index__), not a str; may be
// non-finite. Bools count unless `allow_bool` is false.
std::optional<double> to_double(nanobind::handle value, bool allow_bool = true);
// Any integer (int or an object with __index__) within the 64-bit signed range.
std::optional<int64_t> to_int64(nanobind::handle value, bool allow_bool = true);
std::optional<core::Color> to_color(nanobind::handle value);
// The items of a list, tuple or other sequence that is not a str or bytes.
std::optional<std::vector<nanobind::object>> to_items(nanobind::handle value);
// The bytes of a bytes-like object or of a sequence of 0-255 ints (pixel data).
std::optional<std::vector<uint8_t>> to_pixel_bytes(nanobind::handle value);
// The UTF-8 text of a str (nothing for another type or a str that cannot be encoded).
std::optional<std::string_view> to_str(nanobind::handle value);

// The value forms; each raises the form's phrase for `name`.
bool read_bool(std::string_view name, nanobind::handle value);
int32_t read_int(std::string_view name, nanobind::handle value, bool allow_bool = true);
// Finite; `phrase` names the range the caller checks against.
double read_number(std::string_view name, nanobind::handle value, bool allow_bool = false,
                   std::string_view phrase = phrase::number);
double read_non_negative(std::string_view name, nanobind::handle value, bool allow_bool = true);
double read_fraction(std::string_view name, nanobind::handle value);
core::Color read_color(std::string_view name, nanobind::handle value);
std::optional<core::Color> read_optional_color(std::string_view name, nanobind::handle value);
std::optional<double> read_optional_number(std::string_view name, nanobind::handle value);
std::string read_str(std::string_view name, nanobind::handle value);
std::optional<std::string> read_optional_str(std::string_view name, nanobind::handle value);
std::optional<uint32_t> read_positive_optional_int(std::string_view name, nanobind::handle value);
// An int from `min` to `max`, never a bool.
int64_t read_int_in(std::string_view name, nanobind::handle value, int64_t min, int64_t max,
                    std::string_view phrase);

// One word of `words`, its index; anything else fails with "one of: {words}".
size_t read_keyword(std::string_view name, nanobind::handle value, std::span<const std::string_view> words);
// As read_keyword, with None clearing; a non-str fails with "a str or None".
std::optional<size_t> read_optional_keyword(std::string_view name, nanobind::handle value,
                                            std::span<const std::string_view> words);
// "one of: a, b, c"
std::string one_of(std::span<const std::string_view> words);
// The words joined with ", ", as messages list a vocabulary.
std::string joined(std::span<const std::string_view> words);
// A number as messages show it: the shortest decimal form without exponent or a trailing
// ".0" (-1 for -1.0), and NaN, inf, -inf.
std::string number_text(double value);

// Python forms of stored values.
nanobind::object color_to_py(const core::Color& color);
nanobind::object optional_color_to_py(const std::optional<core::Color>& color);
nanobind::object str_to_py(std::string_view text);
nanobind::object word_to_py(std::span<const std::string_view> words, size_t index);

}  // namespace zal::py::values
