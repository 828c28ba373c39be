// Blurred rounded rectangles on Cairo: Gaussian masks computed once per shape and kept in
// a size-bounded cache, then composited in the shadow's colour.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine_core/geometry/affine.h"
#include "engine_core/geometry/rect.h"
#include "engine_render/cairo/cairo_handles.h"
#include "engine_render/color.h"

namespace zal::render {

class CairoShadowMasks {
public:
    // Upper bound of the memory the cached masks hold; the least recently used go first.
    static constexpr std::size_t kByteBudget = 32u << 20;

    // Composites the blurred rounded rectangle (std_dev > 0) onto `cr` under `transform`,
    // within cr's clip. False, drawing nothing, when even an edge-only mask would be too
    // large; the caller then draws the sharp shape.
    bool fill(cairo_t* cr, const core::geometry::Affine& transform,
              const core::geometry::Rect& rect, double radius, const Color& color,
              double std_dev);

    std::size_t mask_count() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Key {
        double width;
        double height;
        double radius;
        double std_dev;
        double phase_x;
        double phase_y;
        bool device_space;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    // A piece of the mask drawn at (x, y)–(x + width, y + height) relative to the shape's
    // origin pixel; one-sample pieces are stretched, and 1×1 ones are a plain value.
    struct Tile {
        CairoSurface mask;
        std::uint8_t value = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Entry {
        std::vector<Tile> tiles;
        std::size_t bytes = 0;
        std::uint64_t last_used = 0;
    };

    const Entry* find_or_build(const Key& key);
    void evict_to_budget(const Key& keep);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t use_clock_ = 0;
};

}  // namespace zal::render
