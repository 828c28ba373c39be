// register_font(data): adds a TrueType/OpenType font or collection to the process-wide
// registry every window's text engine reads.
#include "engine_py/text/fonts.h"

#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <string>
#include <vector>

#include "engine_render/text/font_registry.h"

namespace nb = nanobind;

namespace zal::py {

namespace {

// The Python bytes are copied into an owned vector while the interpreter lock is still held, so
// the font parser never works on the Python object's buffer once the lock is released.
std::vector<std::string> register_font(nb::bytes data) {
    const auto* begin = static_cast<const std::uint8_t*>(data.data());
    std::vector<std::uint8_t> bytes(begin, begin + data.size());
    auto result = [&] {
        nb::gil_scoped_release unlocked;  // parsing the font needs no Python
        return render::text::fonts::register_font(std::move(bytes));
    }();
    // The registry returns either the family names or NoFontFacesFound. The failure becomes a
    // ValueError carrying the byte count, so 12 bytes of junk give "no font faces found in 12
    // bytes of data ...".
    if (const auto* failure = std::get_if<render::text::fonts::NoFontFacesFound>(&result)) {
        throw nb::value_error(("no font faces found in " + std::to_string(failure->byte_count) +
                               " bytes of data -- expected a TrueType/OpenType font or collection")
                                  .c_str());
    }
    // Only the family-name alternative can remain here, so std::get cannot throw.
    return std::get<std::vector<std::string>>(std::move(result));
}

}  // namespace

void bind_fonts(nb::module_& module) {
    module.def("register_font", &register_font, nb::arg("data"),
               "Register font data (bytes of a TrueType/OpenType font or collection) for every window; "
               "returns the family names it contains.");
}

}  // namespace zal::py
