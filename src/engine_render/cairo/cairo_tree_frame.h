// One rendered frame of a window's tree with the Cairo backend: the region to repaint is
// cleared and the scene painted into it.
#pragma once

#include <optional>
#include <span>

#include "engine_core/geometry/rect.h"
#include "engine_core/tree/tree.h"
#include "engine_render/cairo/cairo_renderer.h"
#include "engine_render/frame_buffer.h"
#include "engine_render/scene/geometry_cache.h"
#include "engine_render/text/text_renderer.h"

namespace zal::render {

// Without damage the whole target is cleared and painted; with damage rectangles only
// they are cleared and repainted, and every other pixel keeps the previous frame. False
// when Cairo reported an error (logged).
bool render_tree_frame(CairoRenderer& renderer, PixelView target, const core::Tree& tree,
                       core::NodeId root, std::optional<std::span<const core::geometry::Rect>> damage,
                       GeometryCache& geometry, text::TextRenderer& text);

}  // namespace zal::render
