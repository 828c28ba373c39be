// Whole-layout measurements.
#include "engine_render/text/text_layout.h"

#include <algorithm>

namespace zal::render::text {

// Returns 0 when there are no lines.
float TextLayout::width() const {
    float widest = 0.0f;
    for (const LayoutLine& line : lines) {
        widest = std::max(widest, line.width());
    }
    return widest;
}

MeasuredSize measured_size(const TextLayout& layout, std::optional<std::uint32_t> max_lines) {
    // A nullopt `max_lines` counts every line. A `max_lines` of 0 gives a count of 0 and so a zero
    // size.
    const std::size_t count = std::min<std::size_t>(layout.lines.size(), max_lines.value_or(UINT32_MAX));
    if (count == 0) {
        return {};
    }
    MeasuredSize size;
    for (std::size_t i = 0; i < count; ++i) {
        size.width = std::max(size.width, layout.lines[i].width());
    }
    // The height is the bottom edge of the last counted line, not the sum of the line heights.
    size.height = layout.lines[count - 1].bottom();
    return size;
}

}  // namespace zal::render::text
