// Geometry queries; each scans one line's clusters, so cost is proportional to a line.
#include "engine_render/text/layout_geometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zal::render::text {

std::size_t line_at_offset(const TextLayout& layout, std::uint32_t offset) {
    // The first line whose end lies beyond the offset; the last line takes the text's end.
    auto it = std::upper_bound(layout.lines.begin(), layout.lines.end(), offset,
                               [](std::uint32_t value, const LayoutLine& line) { return value < line.end; });
    if (it == layout.lines.end()) {
        return layout.lines.size() - 1;
    }
    return static_cast<std::size_t>(it - layout.lines.begin());
}

namespace {

// The x of an insertion point inside a line.
float caret_x(const TextLayout& layout, const LayoutLine& line, std::uint32_t offset) {
    // Clusters come in visual order, so the one with the greatest start is tracked to find the
    // logical end. An offset at a cluster's start gets its leading edge, which is the right edge
    // when right-to-left. For a cluster of bytes 4..7 with x 10 and advance 30, offset 5 is a
    // third of the way in: 20 left-to-right, 30 right-to-left.
    const auto clusters = layout.line_clusters(line);
    const LayoutCluster* logical_last = nullptr;
    for (const LayoutCluster& cluster : clusters) {
        if (offset >= cluster.start && offset < cluster.end) {
            if (offset == cluster.start) {
                return cluster.rtl ? cluster.x + cluster.advance : cluster.x;
            }
            // Inside a ligature: share the cluster's advance out by bytes.
            const float fraction = static_cast<float>(offset - cluster.start) / static_cast<float>(cluster.end - cluster.start);
            return cluster.rtl ? cluster.x + cluster.advance * (1.0f - fraction) : cluster.x + cluster.advance * fraction;
        }
        if (logical_last == nullptr || cluster.start > logical_last->start) {
            logical_last = &cluster;
        }
    }
    // A line with no clusters, such as an empty paragraph, puts the caret at its leading edge.
    if (logical_last == nullptr) {
        return line.rtl ? line.x + line.advance : line.x;
    }
    // At the line's end: after the logically last cluster.
    return logical_last->rtl ? logical_last->x : logical_last->x + logical_last->advance;
}

}  // namespace

TextRect caret_rect(const TextLayout& layout, std::uint32_t offset, float width) {
    const LayoutLine& line = layout.lines[line_at_offset(layout, offset)];
    return {caret_x(layout, line, offset), line.top, width, line.height};
}

// Walks lines from the one holding the lower offset until a line starts at or past the upper one.
// Each cluster is clipped to the range and its advance shared out by bytes; zero-advance clusters
// add nothing. For cluster bytes 0..4, x 100, advance 40 and range 1..4, the piece 10..40 gives
// 110..140 left-to-right, or mirrors to 0..30, giving 100..130, right-to-left.
std::vector<TextRect> selection_rects(const TextLayout& layout, std::uint32_t a, std::uint32_t b) {
    const std::uint32_t from = std::min(a, b);
    const std::uint32_t to = std::max(a, b);
    std::vector<TextRect> rects;
    if (from == to) {
        return rects;
    }
    for (std::size_t index = line_at_offset(layout, from); index < layout.lines.size(); ++index) {
        const LayoutLine& line = layout.lines[index];
        if (line.start >= to) {
            break;
        }
        const std::size_t first_rect = rects.size();
        for (const LayoutCluster& cluster : layout.line_clusters(line)) {
            const std::uint32_t lo = std::max(from, cluster.start);
            const std::uint32_t hi = std::min(to, cluster.end);
            if (lo >= hi || cluster.advance <= 0.0f) {
                continue;
            }
            const float span = static_cast<float>(cluster.end - cluster.start);
            float left = cluster.advance * static_cast<float>(lo - cluster.start) / span;
            float right = cluster.advance * static_cast<float>(hi - cluster.start) / span;
            if (cluster.rtl) {
                std::tie(left, right) = std::pair(cluster.advance - right, cluster.advance - left);
            }
            left += cluster.x;
            right += cluster.x;
            // A piece starting where the last rect of this line ends, within 0.01, widens that
            // rect; first_rect keeps pieces of different lines apart.
            if (rects.size() > first_rect && std::abs(rects.back().x + rects.back().width - left) < 0.01f) {
                rects.back().width = right - rects.back().x;
            } else {
                rects.push_back({left, line.top, right - left, line.height});
            }
        }
    }
    return rects;
}

// Points above the first line land on it, and a line with no clusters can only give its start.
// Clusters are scanned left to right by x and split at their middle: for x 100 and advance 20, x
// 105 gives the leading edge and x 115 the trailing one.
std::uint32_t offset_at_point(const TextLayout& layout, float x, float y) {
    // The first line whose bottom edge lies below y; the last line catches everything below.
    const auto below = std::upper_bound(layout.lines.begin(), layout.lines.end() - 1, y,
                                        [](float value, const LayoutLine& line) { return value < line.bottom(); });
    const auto index = static_cast<std::size_t>(below - layout.lines.begin());
    const LayoutLine& line = layout.lines[index];
    const auto clusters = layout.line_clusters(line);
    if (clusters.empty()) {
        return line.start;
    }
    const auto leading = [](const LayoutCluster& c) { return c.rtl ? c.end : c.start; };
    const auto trailing = [](const LayoutCluster& c) { return c.rtl ? c.start : c.end; };
    if (x < clusters.front().x) {
        return leading(clusters.front());
    }
    for (const LayoutCluster& cluster : clusters) {
        if (x < cluster.x + cluster.advance) {
            return x < cluster.x + cluster.advance * 0.5f ? leading(cluster) : trailing(cluster);
        }
    }
    // For a line "ab " over bytes 0..3 with the next line starting at 3, a point past the end
    // gives 2, before the space, because 3 would show on the next line. A hard break has no layout
    // cluster, so on such a line the trailing edge stops before it and differs from line.end.
    const std::uint32_t end = trailing(clusters.back());
    // Past a soft-wrapped line's end, stay on this line: its end offset is where the
    // next line starts.
    if (end == line.end && index + 1 < layout.lines.size()) {
        const auto last = std::max_element(clusters.begin(), clusters.end(),
                                           [](const LayoutCluster& l, const LayoutCluster& r) { return l.start < r.start; });
        return last->start;
    }
    return end;
}

}  // namespace zal::render::text
