#include "engine_py/props/grid.h"

#include "engine_core/layout/grid_text.h"
#include "engine_py/props/layout_value_forms.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::grid {

namespace grid_text = core::layout::grid_text;
using core::layout::PlacementPair;
using core::layout::TemplateComponent;
using core::layout::Track;

namespace {

constexpr std::string_view track_list_phrase = "a track list like \"200 1fr auto\", [200, \"1fr\", \"auto\"], or 96";
constexpr std::string_view placement_phrase = "a line like 2, \"span 2\", \"1 / 3\", or \"auto\"";

// The UTF-8 text of a str. Lone surrogates are written as backslash escapes, so the
// grammar rejects them with a message that still shows the text.
std::string text_of(nb::handle str) {
    if (const auto text = values::to_str(str)) return std::string(*text);
    nb::object bytes = nb::steal(PyUnicode_AsEncodedString(str.ptr(), "utf-8", "backslashreplace"));
    if (!bytes.is_valid()) throw nb::python_error();
    return std::string(PyBytes_AS_STRING(bytes.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(bytes.ptr())));
}

// Appends the text of one track-list item: a str unchanged, a non-negative number as its
// shortest 32-bit decimal. False for anything else.
bool append_item(std::string& out, nb::handle item) {
    if (PyUnicode_Check(item.ptr())) {
        out += text_of(item);
        return true;
    }
    if (const auto number = layout_forms::non_negative(item)) {
        out += grid_text::format_float32_shortest(*number);
        return true;
    }
    return false;
}

[[noreturn]] void fail_grammar(std::string_view name, const std::string& message) {
    std::string text = "node property `";
    text += name;
    text += "`: ";
    text += message;
    throw nb::value_error(text.c_str());
}

template <typename T>
T value_or_fail(std::string_view name, grid_text::Parsed<T>&& parsed) {
    if (!parsed.ok()) fail_grammar(name, parsed.error());
    return std::get<0>(std::move(parsed.result));
}

nb::object str_to_py(const std::string& text) { return nb::str(text.data(), text.size()); }

}  // namespace

std::string track_list(std::string_view name, nb::handle value) {
    std::string text;
    if (append_item(text, value)) return text;
    nb::object iterator = nb::steal(PyObject_GetIter(value.ptr()));
    if (!iterator.is_valid()) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw nb::python_error();
        PyErr_Clear();
        values::fail(name, track_list_phrase);
    }
    bool first = true;
    for (;;) {
        nb::object item = nb::steal(PyIter_Next(iterator.ptr()));
        if (!item.is_valid()) break;
        if (!first) text += ' ';
        first = false;
        if (!append_item(text, item)) values::fail(name, track_list_phrase);
    }
    // An exception raised by the iterable itself is the caller's, not a bad value.
    if (PyErr_Occurred()) throw nb::python_error();
    return text;
}

std::vector<TemplateComponent> template_value(std::string_view name, nb::handle value) {
    return value_or_fail(name, grid_text::parse_template(track_list(name, value)));
}

std::vector<Track> auto_tracks_value(std::string_view name, nb::handle value) {
    return value_or_fail(name, grid_text::parse_auto_tracks(track_list(name, value)));
}

PlacementPair placement_value(std::string_view name, nb::handle value) {
    std::string text;
    if (PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr())) {
        // Through an exact int, so an int subclass cannot print itself otherwise.
        nb::object exact = nb::steal(PyNumber_Index(value.ptr()));
        if (!exact.is_valid()) throw nb::python_error();
        text = text_of(nb::str(exact));
    } else if (PyUnicode_Check(value.ptr())) {
        text = text_of(value);
    } else {
        values::fail(name, placement_phrase);
    }
    return value_or_fail(name, grid_text::parse_placement(text));
}

nb::object template_to_py(const std::vector<TemplateComponent>& components) {
    return str_to_py(grid_text::template_text(components));
}

nb::object auto_tracks_to_py(const std::vector<Track>& tracks) {
    return str_to_py(grid_text::auto_tracks_text(tracks));
}

nb::object placement_to_py(const PlacementPair& pair) { return str_to_py(grid_text::placement_text_line(pair)); }

}  // namespace zal::py::grid
