// Interpolation of the animated paint types: colours premultiplied, radii and transforms
// component-wise, shadow lists element-wise with missing shadows fading in or out.
#pragma once

#include "engine_core/animation/animation.h"
#include "engine_core/support/color.h"
#include "engine_core/geometry/affine.h"
#include "engine_core/node.h"

namespace zal::core {

template <>
struct Interpolate<Color> {
    static Color at(const Color& from, const Color& to, double p);
};

template <>
struct Interpolate<CornerRadii> {
    static CornerRadii at(const CornerRadii& from, const CornerRadii& to, double p);
};

template <>
struct Interpolate<geometry::Affine> {
    static geometry::Affine at(const geometry::Affine& from, const geometry::Affine& to, double p);
};

template <>
struct Interpolate<Shadows> {
    static Shadows at(const Shadows& from, const Shadows& to, double p);
};

}  // namespace zal::core
