// Value types the layout engine computes with.
#pragma once

namespace zal::core::layout {

// A laid-out box: position relative to the parent's border box, and border-box size.
struct LayoutBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const LayoutBox&) const = default;
};

}  // namespace zal::core::layout
