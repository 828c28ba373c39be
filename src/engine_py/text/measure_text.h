// The body of Window.measure_text: argument checks and measurement on the calling
// thread's shaper. The Window binding attaches it with measure_text_signature().
#pragma once

#include <nanobind/nanobind.h>

#include <string>

namespace zal::py {

// (width, height) of the text laid out as a `text` node with these properties paints it.
// Raises ValueError for a bad argument before measuring anything.
nanobind::tuple measure_text(const std::string& text, const std::string& font_family, nanobind::handle font_size,
                             nanobind::handle font_weight, nanobind::handle font_style,
                             nanobind::handle letter_spacing, nanobind::handle line_height,
                             nanobind::handle max_width, nanobind::handle wrap, nanobind::handle max_lines,
                             nanobind::handle overflow);

// Binds `method(self, text, font_family=..., ...)` on a class: `check(self)` runs first
// (the owner-thread check), then measure_text.
template <class Class, class Check>
void def_measure_text(Class& cls, Check check) {
    namespace nb = nanobind;
    cls.def(
        "measure_text",
        [check](nb::handle self, const std::string& text, const std::string& font_family, nb::handle font_size,
                nb::handle font_weight, nb::handle font_style, nb::handle letter_spacing, nb::handle line_height,
                nb::handle max_width, nb::handle wrap, nb::handle max_lines, nb::handle overflow) {
            check(self);
            return measure_text(text, font_family, font_size, font_weight, font_style, letter_spacing, line_height,
                                max_width, wrap, max_lines, overflow);
        },
        nb::arg("text"), nb::arg("font_family") = "Roboto", nb::arg("font_size") = 16.0,
        nb::arg("font_weight") = 400.0, nb::arg("font_style") = "normal", nb::arg("letter_spacing") = 0.0,
        nb::arg("line_height").none() = nb::none(), nb::arg("max_width").none() = nb::none(),
        nb::arg("wrap") = "word", nb::arg("max_lines").none() = nb::none(), nb::arg("overflow") = "clip",
        "The (width, height) the text takes when laid out as a text node with these properties.");
}

}  // namespace zal::py
