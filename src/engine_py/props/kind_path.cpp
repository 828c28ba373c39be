// The path properties: SVG path data, the view box it is fitted through, and the trims.
#include <cmath>
#include <string>

#include "engine_core/geometry/path_data.h"
#include "engine_py/props/kind_table.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

using namespace values;
using core::Node;
using core::PathKind;

constexpr uint32_t path_only = kinds_of<PathKind>();
constexpr std::string_view path_phrase = "a path";
constexpr std::string_view view_box_phrase = "a (min_x, min_y, width, height) tuple with a positive size, or None";

// Accepts only a str and parses it as SVG path data. The parser's own message is appended to the
// error, so the user sees where the grammar failed.
void parse_data(const KindInput& in, Changes& out) {
    const auto text = to_str(in.value);
    if (!text) fail(in.name, "SVG path data (a str)");
    auto parsed = core::geometry::PathData::from_svg(*text);
    if (!parsed.ok()) fail_with(in.name, "isn't valid SVG path data: " + parsed.error);
    // The parsed path is moved into the edit and set on the animated data field. Reading back
    // re-serialises the current value, so the returned text can differ from the text given.
    push_kind_edit(out, [path = std::move(parsed.path)](Node& n) { state_of<PathKind>(n).path.data.set(path); });
}

// None clears the view box. Anything else must be exactly a 4-tuple (a list is refused) of finite
// numbers whose width and height are above zero: (0, 0, 24, 24) passes, while (0, 0, 0, 24) and
// (0, 0, -5, 24) fail.
void parse_view_box(const KindInput& in, Changes& out) {
    std::optional<core::ViewBox> box;
    if (!in.value.is_none()) {
        if (!PyTuple_Check(in.value.ptr()) || PyTuple_GET_SIZE(in.value.ptr()) != 4) fail(in.name, view_box_phrase);
        double parts[4];
        for (Py_ssize_t i = 0; i < 4; ++i) {
            const auto part = to_double(PyTuple_GET_ITEM(in.value.ptr(), i), false);
            if (!part || !std::isfinite(*part)) fail(in.name, view_box_phrase);
            parts[i] = *part;
        }
        if (!(parts[2] > 0.0 && parts[3] > 0.0)) fail(in.name, view_box_phrase);
        box = core::ViewBox{parts[0], parts[1], parts[2], parts[3]};
    }
    push_kind_edit(out, [box](Node& n) { state_of<PathKind>(n).path.view_box = box; });
}

// Gives back None, or the four stored values as a tuple in the same order they were accepted.
nb::object read_view_box(const Node& n) {
    const auto& box = state_of<PathKind>(n).path.view_box;
    if (!box) return nb::none();
    return nb::make_tuple(box->min_x, box->min_y, box->width, box->height);
}

// Builds one table entry for any Animated<double> member of PathState named by the
// pointer-to-member. The parser sets it from read_fraction, and the reader returns its current
// value.
template <core::Animated<double> core::PathState::*Field>
constexpr KindProperty trim(std::string_view name) {
    return {name, path_only, path_phrase,
            [](const KindInput& in, Changes& out) {
                push_kind_edit(out, [x = read_fraction(in.name, in.value)](Node& n) {
                    (state_of<PathKind>(n).path.*Field).set(x);
                });
            },
            [](const Node& n) -> nb::object { return nb::float_((state_of<PathKind>(n).path.*Field).current()); }};
}

// Each trim entry is generated by the template above from its field, which keeps the two entries
// from drifting apart.
const KindProperty path_table[] = {
    {"data", path_only, path_phrase, parse_data,
     [](const Node& n) { return str_to_py(state_of<PathKind>(n).path.data.current().to_svg()); }},
    {"view_box", path_only, path_phrase, parse_view_box, read_view_box},
    trim<&core::PathState::trim_start>("trim_start"),
    trim<&core::PathState::trim_end>("trim_end"),
};

}  // namespace

std::span<const KindProperty> path_properties() { return path_table; }

}  // namespace zal::py::node_props
