// Where an image node's pixels go in its box: the texels drawn and their paint transform
// for each fit.
#pragma once

#include <cstdint>
#include <optional>

#include "engine_core/geometry/affine.h"
#include "engine_render/image_view.h"

namespace zal::render {

enum class ImageFit : std::uint8_t {
    cover,    // fill the box, cropping the image to the box's aspect ratio
    contain,  // fit inside the box, letterboxed and centred
    fill,     // stretch to the box in each axis
};

// Largest pixel width or height an image may have to be drawn.
inline constexpr std::uint32_t kMaxImageSide = 8192;

struct ImagePlacement {
    ImageSource source;
    // Maps source texels (from the source's corner) into the box.
    core::geometry::Affine paint_transform;
};

// None when the image has no pixels or more than kMaxImageSide on a side, or the box has
// no area.
std::optional<ImagePlacement> place_image(std::uint32_t pixel_width, std::uint32_t pixel_height,
                                          double box_width, double box_height, ImageFit fit);

}  // namespace zal::render
