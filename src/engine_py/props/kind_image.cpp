// The image properties: the (rgba, pixel_width, pixel_height) triple, set together, and fit.
#include <array>
#include <limits>

#include "engine_core/kinds/image_state.h"
#include "engine_py/props/kind_table.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

using namespace values;
using core::ImageKind;
using core::Node;

// A mask with only the image kind's bit; all four entries share it.
constexpr uint32_t image_only = kinds_of<ImageKind>();
constexpr std::string_view image_phrase = "an image";
// The order matters: read_keyword's index is cast straight to ImageFit, and word_to_py maps the
// stored value back by the same index.
constexpr std::array<std::string_view, 3> fit_words = {"cover", "contain", "fill"};

// The batch's `pixel_width` or `pixel_height`, checked as a positive int.
uint32_t companion_side(const KindInput& in, const char* name) {
    // Looks the companion up in the whole batch. A missing key gives null and reports the failure
    // under `rgba`'s name.
    PyObject* value = PyDict_GetItemString(in.props.ptr(), name);
    if (!value) fail(in.name, "given with `pixel_width` and `pixel_height`");
    // Validated under the companion's own name, between 1 and the uint32 maximum, so zero-sized
    // frames are refused.
    return uint32_t(read_int_in(name, value, 1, std::numeric_limits<uint32_t>::max(), phrase::positive_int));
}

// Reads the bytes first, then both sides from the same batch, and checks the byte count against
// width and height before any edit is queued.
void parse_rgba(const KindInput& in, Changes& out) {
    auto bytes = to_pixel_bytes(in.value);
    if (!bytes) fail(in.name, "bytes of RGBA8 pixels");
    const uint32_t width = companion_side(in, "pixel_width");
    const uint32_t height = companion_side(in, "pixel_height");
    if (auto error = core::validate_rgba_frame_len("node property `rgba`", bytes->size(), width, height)) {
        throw nb::value_error(error->c_str());
    }
    auto pixels = core::PixelBuffer::make(std::move(*bytes));
    // A single edit writes the pixels and both sides together, so the node never holds a buffer
    // whose size disagrees with its sides.
    push_kind_edit(out, [pixels = std::move(pixels), width, height](Node& n) {
        core::ImageState& image = state_of<ImageKind>(n).image;
        image.pixels = pixels;
        image.pixel_width = width;
        image.pixel_height = height;
    });
}

// A side is applied by the `rgba` change; alone it would tear the frame.
void parse_side(const KindInput& in, Changes&) {
    // A side given without `rgba` is refused. With `rgba`, its value is still range-checked here,
    // but no edit is pushed, since parse_rgba applies it.
    if (!PyDict_GetItemString(in.props.ptr(), "rgba")) fail(in.name, "given with `rgba` -- the three are set together");
    read_int_in(in.name, in.value, 1, std::numeric_limits<uint32_t>::max(), phrase::positive_int);
}

const KindProperty image_table[] = {
    {"rgba", image_only, image_phrase, parse_rgba,
     [](const Node& n) -> nb::object {
         // Returns a bytes object built from the stored pixel buffer.
         const auto& bytes = state_of<ImageKind>(n).image.pixels->bytes;
         return nb::bytes(bytes.data(), bytes.size());
     }},
    {"pixel_width", image_only, image_phrase, parse_side,
     [](const Node& n) -> nb::object { return nb::int_(state_of<ImageKind>(n).image.pixel_width); }},
    {"pixel_height", image_only, image_phrase, parse_side,
     [](const Node& n) -> nb::object { return nb::int_(state_of<ImageKind>(n).image.pixel_height); }},
    {"fit", image_only, image_phrase,
     [](const KindInput& in, Changes& out) {
         // The keyword's position in fit_words becomes the enum value; for example, "contain" is
         // index 1, giving ImageFit(1).
         const auto fit = core::ImageFit(read_keyword(in.name, in.value, fit_words));
         push_kind_edit(out, [fit](Node& n) { state_of<ImageKind>(n).image.fit = fit; });
     },
     [](const Node& n) { return word_to_py(fit_words, size_t(state_of<ImageKind>(n).image.fit)); }},
};

}  // namespace

std::span<const KindProperty> image_properties() { return image_table; }

}  // namespace zal::py::node_props
