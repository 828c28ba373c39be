/*
 * Converts Python values to C++ values for property parsing, and back. The to_* functions only
 * test and convert. They return nothing for a value of the wrong form and clear any Python error
 * they caused, so callers can try several forms in turn. The read_* functions wrap them with range
 * checks and raise through fail, which builds the shared "node property `name` must be ..."
 * ValueError. The *_to_py functions, joined, one_of and number_text produce the values and texts
 * Python sees.
 */
#include "engine_py/support/py_values.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <nanobind/stl/string.h>

namespace nb = nanobind;

namespace zal::py::values {

// This throws through fail_with and never returns normally. Callers end their error paths on it.
void fail(std::string_view name, std::string_view phrase) {
    fail_with(name, "must be " + std::string(phrase));
}

void fail_with(std::string_view name, std::string_view rest) {
    std::string message = "node property `";
    message += name;
    message += "` ";
    message += rest;
    throw nb::value_error(message.c_str());
}

bool is_bool(nb::handle value) { return PyBool_Check(value.ptr()); }

// An exact float takes the fast path. bool is refused unless allowed, and str is always refused.
// The type checks below admit floats, ints, __index__ types and types defining __float__, so any
// other object is refused before conversion is attempted.
std::optional<double> to_double(nb::handle value, bool allow_bool) {
    PyObject* object = value.ptr();
    if (PyFloat_CheckExact(object)) return PyFloat_AS_DOUBLE(object);
    if ((PyBool_Check(object) && !allow_bool) || PyUnicode_Check(object)) return std::nullopt;
    if (!PyFloat_Check(object) && !PyLong_Check(object) && !PyIndex_Check(object) &&
        !(Py_TYPE(object)->tp_as_number && Py_TYPE(object)->tp_as_number->nb_float)) {
        return std::nullopt;
    }
    const double result = PyFloat_AsDouble(object);
    // -1.0 is also a real result; only a set error marks failure.
    if (result == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return std::nullopt;
    }
    return result;
}

// Floats are not accepted, only ints and __index__ types, so 2.0 reads as nothing.
std::optional<int64_t> to_int64(nb::handle value, bool allow_bool) {
    PyObject* object = value.ptr();
    if (PyBool_Check(object) && !allow_bool) return std::nullopt;
    if (!PyLong_Check(object) && !PyIndex_Check(object)) return std::nullopt;
    PyObject* index = PyNumber_Index(object);
    if (!index) {
        PyErr_Clear();
        return std::nullopt;
    }
    int overflow = 0;
    // A value past 64 bits, e.g. 2**63, sets the overflow flag instead of an error and reads as
    // nothing.
    const long long result = PyLong_AsLongLongAndOverflow(index, &overflow);
    Py_DECREF(index);
    if (result == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return std::nullopt;
    }
    if (overflow) return std::nullopt;
    return int64_t(result);
}

std::optional<core::Color> to_color(nb::handle value) {
    PyObject* object = value.ptr();
    // Only a tuple of exactly four ints, each 0..255, is accepted. A list, a 3-tuple or (0, 0, 0,
    // 256) reads as nothing.
    if (!PyTuple_Check(object) || PyTuple_GET_SIZE(object) != 4) return std::nullopt;
    uint8_t bytes[4];
    for (Py_ssize_t i = 0; i < 4; ++i) {
        const auto component = to_int64(PyTuple_GET_ITEM(object, i));
        if (!component || *component < 0 || *component > 255) return std::nullopt;
        bytes[i] = uint8_t(*component);
    }
    return core::Color::from_bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::optional<std::vector<nb::object>> to_items(nb::handle value) {
    PyObject* object = value.ptr();
    // str, bytes and bytearray are sequences, but they are refused so that text is never split
    // into items.
    if (PyUnicode_Check(object) || PyBytes_Check(object) || PyByteArray_Check(object) || !PySequence_Check(object)) {
        return std::nullopt;
    }
    const Py_ssize_t count = PySequence_Size(object);
    if (count < 0) {
        PyErr_Clear();
        return std::nullopt;
    }
    std::vector<nb::object> items;
    items.reserve(size_t(count));
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* item = PySequence_GetItem(object, i);
        if (!item) {
            PyErr_Clear();
            return std::nullopt;
        }
        // steal takes over the new reference from PySequence_GetItem, so the vector owns each
        // item.
        items.push_back(nb::steal(item));
    }
    return items;
}

// Buffer objects are copied byte for byte. Other sequences must hold ints 0..255: [0, 255, 16]
// gives three bytes, while [256] and [True] read as nothing.
std::optional<std::vector<uint8_t>> to_pixel_bytes(nb::handle value) {
    PyObject* object = value.ptr();
    if (PyUnicode_Check(object)) return std::nullopt;
    if (PyObject_CheckBuffer(object)) {
        Py_buffer view;
        if (PyObject_GetBuffer(object, &view, PyBUF_SIMPLE) != 0) {
            PyErr_Clear();
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(size_t(view.len));
        // An empty buffer skips memcpy, since memcpy on a null pointer is undefined even for zero
        // bytes.
        if (view.len) std::memcpy(bytes.data(), view.buf, size_t(view.len));
        PyBuffer_Release(&view);
        return bytes;
    }
    const auto items = to_items(value);
    if (!items) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(items->size());
    for (const nb::object& item : *items) {
        const auto byte = to_int64(item, false);
        if (!byte || *byte < 0 || *byte > 255) return std::nullopt;
        bytes.push_back(uint8_t(*byte));
    }
    return bytes;
}

// The view points into the UTF-8 form cached in the str object. It stays valid only while that
// object lives.
std::optional<std::string_view> to_str(nb::handle value) {
    if (!PyUnicode_Check(value.ptr())) return std::nullopt;
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
    if (!data) {  // lone surrogates have no UTF-8 form
        PyErr_Clear();
        return std::nullopt;
    }
    return std::string_view(data, size_t(size));
}

bool read_bool(std::string_view name, nb::handle value) {
    if (!is_bool(value)) fail(name, phrase::bool_);
    // Only the bool singletons pass, so 0 and 1 are rejected.
    return value.ptr() == Py_True;
}

int32_t read_int(std::string_view name, nb::handle value, bool allow_bool) {
    const auto number = to_int64(value, allow_bool);
    // Values outside the int32 range fail with the same phrase as non-ints.
    if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max()) {
        fail(name, phrase::int_);
    }
    return int32_t(*number);
}

double read_number(std::string_view name, nb::handle value, bool allow_bool, std::string_view phrase) {
    const auto number = to_double(value, allow_bool);
    // NaN and infinities are refused. `phrase` lets the caller supply its own wording.
    if (!number || !std::isfinite(*number)) fail(name, phrase);
    return *number;
}

double read_non_negative(std::string_view name, nb::handle value, bool allow_bool) {
    const double number = read_number(name, value, allow_bool, phrase::non_negative);
    if (number < 0.0) fail(name, phrase::non_negative);
    return number;
}

double read_fraction(std::string_view name, nb::handle value) {
    const auto number = to_double(value);
    // The negated range test also rejects NaN, for which both comparisons are false.
    if (!number || !(*number >= 0.0 && *number <= 1.0)) fail(name, phrase::fraction);
    return *number;
}

core::Color read_color(std::string_view name, nb::handle value) {
    const auto color = to_color(value);
    if (!color) fail(name, phrase::color);
    return *color;
}

std::optional<core::Color> read_optional_color(std::string_view name, nb::handle value) {
    if (value.is_none()) return std::nullopt;
    return read_color(name, value);
}

// There is no finiteness check here: any value to_double accepts is returned.
std::optional<double> read_optional_number(std::string_view name, nb::handle value) {
    if (value.is_none()) return std::nullopt;
    const auto number = to_double(value);
    if (!number) fail(name, phrase::optional_number);
    return number;
}

std::string read_str(std::string_view name, nb::handle value) {
    const auto text = to_str(value);
    if (!text) fail(name, phrase::str);
    return std::string(*text);
}

std::optional<std::string> read_optional_str(std::string_view name, nb::handle value) {
    if (value.is_none()) return std::nullopt;
    const auto text = to_str(value);
    if (!text) fail(name, phrase::optional_str);
    return std::string(*text);
}

std::optional<uint32_t> read_positive_optional_int(std::string_view name, nb::handle value) {
    if (value.is_none()) return std::nullopt;
    const auto number = to_int64(value, false);
    // Zero and negatives fail. The upper bound is the uint32 maximum, so 4294967296 fails.
    if (!number || *number < 1 || *number > std::numeric_limits<uint32_t>::max()) {
        fail(name, phrase::positive_optional_int);
    }
    return uint32_t(*number);
}

int64_t read_int_in(std::string_view name, nb::handle value, int64_t min, int64_t max, std::string_view phrase) {
    const auto number = to_int64(value, false);
    if (!number || *number < min || *number > max) fail(name, phrase);
    return *number;
}

// Words are separated by ", " with no trailing separator; an empty span gives an empty string.
std::string joined(std::span<const std::string_view> words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) text += ", ";
        text += words[i];
    }
    return text;
}

std::string one_of(std::span<const std::string_view> words) { return "one of: " + joined(words); }

// Finite values go through Decimal(repr(x)) formatted with "f", so no exponent appears. 1e20 gives
// "100000000000000000000" and 0.5 gives "0.5".
std::string number_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    nb::object decimal = nb::module_::import_("decimal").attr("Decimal")(nb::repr(nb::float_(value)));
    std::string text = nb::cast<std::string>(nb::module_::import_("builtins").attr("format")(decimal, "f"));
    // A trailing ".0" is dropped only when something precedes it: "3.0" becomes "3" and "10.0"
    // becomes "10".
    if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

namespace {

// A linear search that returns the first matching index.
std::optional<size_t> find_word(std::span<const std::string_view> words, std::string_view word) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == word) return i;
    }
    return std::nullopt;
}

}  // namespace

// Returns the index of the matched word. A non-str and an unknown str raise the same one-of error.
size_t read_keyword(std::string_view name, nb::handle value, std::span<const std::string_view> words) {
    const auto text = to_str(value);
    const auto index = text ? find_word(words, *text) : std::nullopt;
    if (!index) fail(name, one_of(words));
    return *index;
}

// None reads as nothing. A non-str raises the optional-str phrase, while an unknown str lists the
// accepted words.
std::optional<size_t> read_optional_keyword(std::string_view name, nb::handle value,
                                            std::span<const std::string_view> words) {
    if (value.is_none()) return std::nullopt;
    const auto text = to_str(value);
    if (!text) fail(name, phrase::optional_str);
    const auto index = find_word(words, *text);
    if (!index) fail(name, one_of(words));
    return index;
}

nb::object color_to_py(const core::Color& color) {
    using core::Color;
    // The tuple order is r, g, b, a, the same order to_color reads.
    return nb::make_tuple(Color::to_byte(color.r), Color::to_byte(color.g), Color::to_byte(color.b),
                          Color::to_byte(color.a));
}

nb::object optional_color_to_py(const std::optional<core::Color>& color) {
    return color ? color_to_py(*color) : nb::none();
}

nb::object str_to_py(std::string_view text) { return nb::str(text.data(), text.size()); }

// index must be below words.size(); it is not checked here.
nb::object word_to_py(std::span<const std::string_view> words, size_t index) { return str_to_py(words[index]); }

}  // namespace zal::py::values
