/*
 * Supplies the interpolation for colours, corner radii, affine transforms and shadow lists, which
 * Animated<T>::tick reaches through Interpolate<T>::at at the eased progress p. Scalar components
 * go through the double specialisation. Colours are blended premultiplied and then divided by the
 * blended alpha. Shadow lists are matched by position, and an entry present on only one side is
 * paired with a copy of itself at alpha 0, so it fades instead of popping. p may leave 0..1 under
 * an overshooting curve, and nothing here clamps it.
 */
#include "engine_core/animation/interpolate.h"

#include <algorithm>

namespace zal::core {
namespace {

double lerp(double from, double to, double p) { return Interpolate<double>::at(from, to, p); }

// Every component moves with the same p, the colour through the premultiplied blend below.
Shadow interpolate_shadow(const Shadow& from, const Shadow& to, double p) {
    return {Interpolate<Color>::at(from.color, to.color, p), lerp(from.offset_x, to.offset_x, p),
            lerp(from.offset_y, to.offset_y, p), lerp(from.blur, to.blur, p), lerp(from.spread, to.spread, p)};
}

// The same shadow, invisible: what a shadow present on only one side fades from or to.
Shadow transparent(Shadow shadow) {
    // Only alpha is cleared, so offsets, blur and spread stay those of the visible side and only
    // the opacity changes.
    shadow.color.a = 0.0f;
    return shadow;
}

}  // namespace

// Premultiplied in the sRGB encoding, so a colour fading from transparent does not pass
// through the transparent colour's (meaningless) hue.
Color Interpolate<Color>::at(const Color& from, const Color& to, double p) {
    // a is the blended alpha. Example: red at alpha 1 to transparent black at p 0.5 gives a 0.5
    // and a premultiplied red of 0.5, which divided by 0.5 keeps red at 1 instead of darkening
    // toward black.
    const double a = lerp(from.a, to.a, p);
    // When both ends are transparent the blended alpha and every premultiplied channel are 0;
    // dividing by 1 then gives 0 instead of 0/0.
    const double divisor = a == 0.0 ? 1.0 : a;
    auto channel = [&](float c0, float c1) {
        const double start = double(c0) * from.a;
        return float((start + (double(c1) * to.a - start) * p) / divisor);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), float(a)};
}

CornerRadii Interpolate<CornerRadii>::at(const CornerRadii& from, const CornerRadii& to, double p) {
    return {lerp(from.top_left, to.top_left, p), lerp(from.top_right, to.top_right, p),
            lerp(from.bottom_right, to.bottom_right, p), lerp(from.bottom_left, to.bottom_left, p)};
}

geometry::Affine Interpolate<geometry::Affine>::at(const geometry::Affine& from, const geometry::Affine& to, double p) {
    return {lerp(from.a, to.a, p), lerp(from.b, to.b, p), lerp(from.c, to.c, p),
            lerp(from.d, to.d, p), lerp(from.e, to.e, p), lerp(from.f, to.f, p)};
}

Shadows Interpolate<Shadows>::at(const Shadows& from, const Shadows& to, double p) {
    // Returning `to` itself at or past the end means entries that were fading out are gone rather
    // than left at alpha 0.
    if (p >= 1.0) return to;
    const size_t count = std::max(from.size(), to.size());
    Shadows result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // count is the longer size, so an index past one list always exists in the other, which
        // supplies the invisible partner.
        const Shadow& start = i < from.size() ? from[i] : transparent(to[i]);
        const Shadow& end = i < to.size() ? to[i] : transparent(from[i]);
        result.push_back(interpolate_shadow(start, end, p));
    }
    return result;
}

}  // namespace zal::core
