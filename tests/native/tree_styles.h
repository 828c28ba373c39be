// Layout styles the tree tests build nodes with: a fixed size, or a fixed box placed absolutely.
#pragma once

#include "engine_core/layout/style.h"

namespace zal::core::test_support {

inline layout::LayoutStyle sized(float width, float height) {
    layout::LayoutStyle style;
    style.size = {layout::Dimension::length(width), layout::Dimension::length(height)};
    return style;
}

inline layout::LayoutStyle placed(float x, float y, float width, float height) {
    layout::LayoutStyle style = sized(width, height);
    style.position = layout::Position::absolute;
    style.inset.left = layout::Dimension::length(x);
    style.inset.top = layout::Dimension::length(y);
    return style;
}

}  // namespace zal::core::test_support
