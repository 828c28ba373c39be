// Keeping the Cairo backend's per-window caches in step with the tree before a frame:
// outlines of removed nodes and converted images no image node shows any more are dropped,
// and images too large to draw are reported once per pixel buffer.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "engine_core/tree/tree.h"
#include "engine_render/cairo/cairo_renderer.h"
#include "engine_render/scene/geometry_cache.h"

namespace zal::render {

class CairoFrameCaches {
public:
    void prepare(const core::Tree& tree, CairoRenderer& renderer, GeometryCache& geometry);

    // Pixel buffers already reported as too large.
    const std::unordered_set<std::uint64_t>& warned_oversized() const { return warned_oversized_; }

private:
    std::unordered_set<std::uint64_t> warned_oversized_;
    std::unordered_set<std::uint64_t> live_images_;  // reused from frame to frame
};

}  // namespace zal::render
