// The surface pixels a node's own painting can touch: its box grown by its shadows,
// under its world transform (a single-line text field across its whole clip), with a
// 2-pixel margin, inside its clip.
#pragma once

#include "engine_core/geometry/rect.h"
#include "engine_render/scene/visit.h"

namespace zal::render {

core::geometry::Rect painted_rect(const VisitContext& context);

}  // namespace zal::render
