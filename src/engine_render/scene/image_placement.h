// Where an image node's pixels go in its box: the texels drawn and their paint transform
// for each fit.
#pragma once

#include <cstdint>
#include <optional>

#include "engine_core/geometry/affine.h"
#include "engine_core/kinds/image_state.h"
#include "engine_render/image_view.h"

namespace zal::render {

struct ImagePlacement {
    ImageSource source;
    // Maps source texels (from the source's corner) into the box.
    core::geometry::Affine paint_transform;
};

// None when the image has no pixels or more than core::max_texture_side on a side, or
// the box has no area. Cover crops the image to the box's aspect ratio and fills the box,
// contain letterboxes and centres it, fill stretches it in each axis.
std::optional<ImagePlacement> place_image(std::uint32_t pixel_width, std::uint32_t pixel_height,
                                          double box_width, double box_height, core::ImageFit fit);

}  // namespace zal::render
