// Value types the layout engine computes with: available space, boxes, optional sizes.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine_core/layout/style.h"

namespace zal::core::layout {

// The space offered along one axis: a definite length or an intrinsic sizing constraint.
struct AvailableSpace {
    enum class Kind : uint8_t { definite, min_content, max_content };
    Kind kind = Kind::max_content;
    float value = 0.0f;

    static constexpr AvailableSpace definite(float px) { return {Kind::definite, px}; }
    static constexpr AvailableSpace min_content() { return {Kind::min_content, 0.0f}; }
    static constexpr AvailableSpace max_content() { return {Kind::max_content, 0.0f}; }
    bool is_definite() const { return kind == Kind::definite; }
    std::optional<float> as_definite() const {
        return kind == Kind::definite ? std::optional<float>(value) : std::nullopt;
    }
    bool operator==(const AvailableSpace&) const = default;
};

// A laid-out box: position relative to the parent's border box, and border-box size.
struct LayoutBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const LayoutBox&) const = default;
};

using OptSize = Size<std::optional<float>>;

enum class Axis : uint8_t { horizontal, vertical };

template <typename T>
T& axis_of(Size<T>& s, Axis a) { return a == Axis::horizontal ? s.width : s.height; }
template <typename T>
const T& axis_of(const Size<T>& s, Axis a) { return a == Axis::horizontal ? s.width : s.height; }

inline Axis other(Axis a) { return a == Axis::horizontal ? Axis::vertical : Axis::horizontal; }

inline float clamp_size(float v, std::optional<float> min, std::optional<float> max) {
    if (max && v > *max) v = *max;
    if (min && v < *min) v = *min;
    return v;
}

inline std::optional<float> opt_sub(std::optional<float> a, float b) {
    return a ? std::optional<float>(*a - b) : std::nullopt;
}

}  // namespace zal::core::layout
