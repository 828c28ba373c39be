// Which pixels of the target a frame clears and may draw on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine_core/geometry/rect.h"

namespace zal::render {

// Whole pixels, ends exclusive.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class RenderRegion {
public:
    enum class Mode : std::uint8_t {
        whole,          // clear the whole target to transparent black, draw anywhere
        rects,          // clear only the union of the rectangles and draw only inside it
        over_existing,  // no clearing: draw over the pixels already there
    };

    static RenderRegion whole() { return RenderRegion(Mode::whole, {}); }
    static RenderRegion over_existing() { return RenderRegion(Mode::over_existing, {}); }
    // Each rectangle is snapped outward to whole pixels and clamped to 0–65535; an empty
    // list clears and draws nothing.
    static RenderRegion rects(std::span<const core::geometry::Rect> damage);

    Mode mode() const { return mode_; }
    const std::vector<PixelRect>& pixel_rects() const { return rects_; }

private:
    RenderRegion(Mode mode, std::vector<PixelRect> rects) : mode_(mode), rects_(std::move(rects)) {}

    Mode mode_;
    std::vector<PixelRect> rects_;
};

}  // namespace zal::render
