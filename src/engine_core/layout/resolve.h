// Resolution of style values against their percentage basis, shared by every algorithm.
#pragma once

#include "engine_core/layout/geometry.h"

namespace zal::core::layout {

inline std::optional<float> resolve(const Dimension& d, std::optional<float> basis) {
    switch (d.unit) {
        case Dimension::Unit::length: return d.value;
        case Dimension::Unit::percent:
            return basis ? std::optional<float>(*basis * d.value) : std::nullopt;
        case Dimension::Unit::automatic: return std::nullopt;
    }
    return std::nullopt;
}

// Padding, border and non-auto margins: a percentage of an unknown basis counts as 0.
inline float resolve_or_zero(const Dimension& d, std::optional<float> basis) {
    return resolve(d, basis).value_or(0.0f);
}

inline Edges<float> resolve_edges(const Edges<Dimension>& e, std::optional<float> width_basis) {
    return {resolve_or_zero(e.left, width_basis), resolve_or_zero(e.right, width_basis),
            resolve_or_zero(e.top, width_basis), resolve_or_zero(e.bottom, width_basis)};
}

inline float edges_sum(const Edges<float>& e, Axis a) {
    return a == Axis::horizontal ? e.left + e.right : e.top + e.bottom;
}
inline float edge_start(const Edges<float>& e, Axis a) { return a == Axis::horizontal ? e.left : e.top; }
inline float edge_end(const Edges<float>& e, Axis a) { return a == Axis::horizontal ? e.right : e.bottom; }
inline const Dimension& edge_start(const Edges<Dimension>& e, Axis a) {
    return a == Axis::horizontal ? e.left : e.top;
}
inline const Dimension& edge_end(const Edges<Dimension>& e, Axis a) {
    return a == Axis::horizontal ? e.right : e.bottom;
}

// The box model of one node for a given percentage basis: padding plus border, and its
// size properties as border-box lengths (box-sizing is border-box).
struct BoxModel {
    Edges<float> border;
    Edges<float> padding_border;
    Size<float> pb;  // padding plus border summed per axis
    OptSize size;
    OptSize min;
    OptSize max;
    bool operator==(const BoxModel&) const = default;
};

inline BoxModel resolve_box(const LayoutStyle& s, const OptSize& basis) {
    BoxModel b;
    Edges<float> p = resolve_edges(s.padding, basis.width);
    Edges<float> bo = resolve_edges(s.border, basis.width);
    b.border = {std::max(bo.left, 0.f), std::max(bo.right, 0.f), std::max(bo.top, 0.f), std::max(bo.bottom, 0.f)};
    b.padding_border = {std::max(p.left, 0.f) + std::max(bo.left, 0.f), std::max(p.right, 0.f) + std::max(bo.right, 0.f),
                        std::max(p.top, 0.f) + std::max(bo.top, 0.f), std::max(p.bottom, 0.f) + std::max(bo.bottom, 0.f)};
    b.pb = {b.padding_border.left + b.padding_border.right, b.padding_border.top + b.padding_border.bottom};
    b.size = {resolve(s.size.width, basis.width), resolve(s.size.height, basis.height)};
    b.min = {resolve(s.min_size.width, basis.width), resolve(s.min_size.height, basis.height)};
    b.max = {resolve(s.max_size.width, basis.width), resolve(s.max_size.height, basis.height)};
    if (s.aspect_ratio && *s.aspect_ratio > 0) {
        float r = *s.aspect_ratio;
        if (b.size.width && !b.size.height) b.size.height = *b.size.width / r;
        else if (b.size.height && !b.size.width) b.size.width = *b.size.height * r;
    }
    return b;
}

// A property size clamped by min/max and never below padding plus border.
inline std::optional<float> clamped(std::optional<float> v, const BoxModel& b, Axis a) {
    if (!v) return std::nullopt;
    return std::max(clamp_size(*v, axis_of(b.min, a), axis_of(b.max, a)), axis_of(b.pb, a));
}

inline ItemAlign resolved_align(std::optional<ItemAlign> self, std::optional<ItemAlign> parent_items) {
    if (self) return *self;
    if (parent_items) return *parent_items;
    return ItemAlign::stretch;
}

// Offset of the first box and extra space between boxes for content distribution.
struct Distribution {
    float start = 0.0f;
    float between = 0.0f;
};

inline Distribution distribute_content(ContentAlign align, float free, size_t count) {
    switch (align) {
        case ContentAlign::start:
        case ContentAlign::flex_start:
        case ContentAlign::stretch: return {0.0f, 0.0f};
        case ContentAlign::end:
        case ContentAlign::flex_end: return {free, 0.0f};
        case ContentAlign::center: return {free / 2.0f, 0.0f};
        case ContentAlign::space_between:
            if (free <= 0 || count < 2) return {0.0f, 0.0f};
            return {0.0f, free / float(count - 1)};
        case ContentAlign::space_around:
            if (free <= 0 || count == 0) return {free / 2.0f, 0.0f};
            return {free / float(count) / 2.0f, free / float(count)};
        case ContentAlign::space_evenly:
            if (free <= 0 || count == 0) return {free / 2.0f, 0.0f};
            return {free / float(count + 1), free / float(count + 1)};
    }
    return {};
}

// Offset of one box inside free space for a self-alignment (stretch and baseline: start).
inline float align_offset(ItemAlign align, float free) {
    switch (align) {
        case ItemAlign::end:
        case ItemAlign::flex_end: return free;
        case ItemAlign::center: return free / 2.0f;
        default: return 0.0f;
    }
}

}  // namespace zal::core::layout
