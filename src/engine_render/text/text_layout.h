// A laid-out paragraph: positioned lines, clusters and glyph runs, ready to draw, measure
// and hit-test. Coordinates are relative to the layout's top-left, y down.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine_render/text/face_info.h"
#include "engine_render/text/text_style.h"

namespace zal::render::text {

struct LayoutGlyph {
    std::uint32_t id = 0;
    float x = 0.0f;  // pen position of the glyph origin
    float y = 0.0f;  // on the baseline
};

// Consecutive glyphs of one line sharing face, colour and skew. The face is named by its
// place in the collection the layout was built with, which also hands out its font data.
struct GlyphRun {
    FaceIndex face = 0;
    float size = 0.0f;
    float skew_degrees = 0.0f;  // non-zero for a synthesised oblique: draw under tan(angle)
    Rgba8 color;
    std::uint32_t glyph_begin = 0;
    std::uint32_t glyph_count = 0;
};

// A cluster as placed on its line, in visual order.
struct LayoutCluster {
    std::uint32_t start = 0;  // byte range in the text
    std::uint32_t end = 0;
    float x = 0.0f;
    float advance = 0.0f;
    bool rtl = false;
};

struct LayoutLine {
    std::uint32_t start = 0;  // byte range, including a trailing hard break
    std::uint32_t end = 0;
    float x = 0.0f;  // alignment offset of the line's visual start
    float advance = 0.0f;
    float trailing_whitespace = 0.0f;
    float top = 0.0f;
    float baseline = 0.0f;
    float height = 0.0f;
    bool rtl = false;  // the paragraph's base direction
    std::uint32_t cluster_begin = 0;
    std::uint32_t cluster_end = 0;
    std::uint32_t run_begin = 0;
    std::uint32_t run_end = 0;

    float bottom() const { return top + height; }
    float width() const { return advance - trailing_whitespace; }
};

struct TextLayout {
    std::uint32_t text_size = 0;
    std::vector<LayoutLine> lines;  // never empty
    std::vector<LayoutCluster> clusters;
    std::vector<GlyphRun> runs;
    std::vector<LayoutGlyph> glyphs;

    // The widest line without its trailing whitespace.
    float width() const;
    float height() const { return lines.empty() ? 0.0f : lines.back().bottom(); }

    std::span<const GlyphRun> line_runs(const LayoutLine& line) const {
        return std::span(runs).subspan(line.run_begin, line.run_end - line.run_begin);
    }
    std::span<const LayoutGlyph> run_glyphs(const GlyphRun& run) const {
        return std::span(glyphs).subspan(run.glyph_begin, run.glyph_count);
    }
    std::span<const LayoutCluster> line_clusters(const LayoutLine& line) const {
        return std::span(clusters).subspan(line.cluster_begin, line.cluster_end - line.cluster_begin);
    }
};

struct MeasuredSize {
    float width = 0.0f;
    float height = 0.0f;
};

// Size of the first min(lines, max_lines) lines: the widest of them without trailing
// whitespace by the bottom edge of the last.
MeasuredSize measured_size(const TextLayout& layout, std::optional<std::uint32_t> max_lines);

}  // namespace zal::render::text
