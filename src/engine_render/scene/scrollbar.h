// Scrollbar thumbs of scroll views and virtual lists: how a thumb is painted.
#pragma once

#include <optional>

#include "engine_core/geometry/affine.h"
#include "engine_core/geometry/rect.h"
#include "engine_core/kinds/scroll_thumb.h"
#include "engine_render/canvas.h"
#include "engine_render/color.h"

namespace zal::render {

// Thumb colour when a scroll view sets none (202, 196, 208, 140).
inline constexpr Color kDefaultThumbColor{202.0f / 255.0f, 196.0f / 255.0f, 208.0f / 255.0f,
                                          140.0f / 255.0f};

// The thumb geometry lives with the scroll state, where input grabs and drags it too.
using core::ScrollThumbInput;
using core::scroll_view_thumb;

// Fills a thumb (x, y, width, height) under the node's world transform, its ends rounded
// with radius min(half the smaller side, 2).
void fill_scrollbar_thumb(Canvas& canvas, const Color& color,
                          const core::geometry::Affine& world, double x, double y,
                          double width, double height);

}  // namespace zal::render
