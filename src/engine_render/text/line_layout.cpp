// Line placement. Lines reuse the paragraph's shaping; only their order and position are
// computed here.
#include "engine_render/text/line_layout.h"

#include <algorithm>
#include <cmath>

namespace zal::render::text {

namespace {

// A run's part that falls on one line.
struct RunSlice {
    // Index into the shaped runs.
    std::uint32_t run;
    // Logical cluster range of that run, clipped to the line.
    std::uint32_t cluster_begin;
    std::uint32_t cluster_end;
    // The run's bidi level; odd means right-to-left.
    std::uint8_t level;
};

// The largest ascent, descent and gap over the faces on a line, each scaled from font units to the
// text size: an ascent of 1900 at 2048 units per em and size 16 is about 14.84.
struct VerticalMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float gap = 0.0f;

    void include(const FontFace& face, float size) {
        const float scale = size / face.units_per_em();
        ascent = std::max(ascent, face.ascent() * scale);
        descent = std::max(descent, face.descent() * scale);
        gap = std::max(gap, face.line_gap() * scale);
    }
};

// Unicode bidi rule L2: from the highest level down to the lowest odd one, reverse every
// maximal sequence of slices at that level or above.
void reorder_visually(std::vector<RunSlice>& slices) {
    if (slices.empty()) {
        return;
    }
    std::uint8_t highest = 0;
    // Starting at 255, a line with only even levels never enters the loop below and keeps logical
    // order. For levels 0,1,1,2,0, level 2 reverses the lone slice s3, then level 1 reverses
    // s1..s3, giving s0, s3, s2, s1, s4.
    std::uint8_t lowest_odd = 255;
    for (const RunSlice& slice : slices) {
        highest = std::max(highest, slice.level);
        if (slice.level & 1) {
            lowest_odd = std::min(lowest_odd, slice.level);
        }
    }
    for (int level = highest; level >= lowest_odd && level > 0; --level) {
        for (std::size_t i = 0; i < slices.size();) {
            if (slices[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < slices.size() && slices[j].level >= level) {
                ++j;
            }
            std::reverse(slices.begin() + static_cast<std::ptrdiff_t>(i), slices.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

// Appends one line at a time to the layout's clusters, runs and glyphs. slices_ is reused across
// lines, and open_run_ with current_face_ decides whether new glyphs extend the last run.
class LinePlacer {
public:
    LinePlacer(const ShapedText& shaped, const FontCollection& fonts, TextLayout& out)
        : shaped_(shaped), fonts_(fonts), out_(out) {}

    void place(const LineSpan& span, LayoutLine& line, float x) {
        line.x = x;
        line.cluster_begin = static_cast<std::uint32_t>(out_.clusters.size());
        line.run_begin = static_cast<std::uint32_t>(out_.runs.size());
        slices_.clear();
        // Splits the span at run boundaries so each slice lies inside one run; hard-break clusters
        // have no run and get no layout cluster.
        for (std::uint32_t i = span.cluster_begin; i < span.cluster_end;) {
            const std::uint32_t run = shaped_.clusters[i].run;
            if (run == no_run) {
                ++i;
                continue;
            }
            const std::uint32_t end = std::min(span.cluster_end, shaped_.runs[run].cluster_end);
            slices_.push_back({run, i, end, shaped_.runs[run].level});
            i = end;
        }
        reorder_visually(slices_);
        float pen = x;
        for (const RunSlice& slice : slices_) {
            const bool rtl = (slice.level & 1) != 0;
            // Right-to-left slices are read backwards so clusters and pen both go left to right.
            // Invisible clusters still move the pen, which is how tabs get their width.
            for (std::uint32_t k = 0; k < slice.cluster_end - slice.cluster_begin; ++k) {
                const std::uint32_t index = rtl ? slice.cluster_end - 1 - k : slice.cluster_begin + k;
                const Cluster& cluster = shaped_.clusters[index];
                out_.clusters.push_back({cluster.start, cluster.end, pen, cluster.advance, rtl});
                if (!cluster.has(cluster_invisible)) {
                    emit_glyphs(cluster, shaped_.runs[slice.run].face, pen, line.baseline);
                }
                pen += cluster.advance;
            }
        }
        line.cluster_end = static_cast<std::uint32_t>(out_.clusters.size());
        line.run_end = static_cast<std::uint32_t>(out_.runs.size());
        // Closing the run here keeps every run inside one line, so run_begin..run_end of a line
        // covers exactly its glyphs.
        open_run_ = false;
    }

private:
    void emit_glyphs(const Cluster& cluster, FaceIndex face_index, float pen, float baseline) {
        const FontFace& face = fonts_.face(face_index);
        // A run ends where the face or the colour changes. The skew applies only when italic was
        // asked for and the face is not itself italic.
        if (!open_run_ || current_face_ != face_index || out_.runs.back().color != cluster.color) {
            const float skew = shaped_.italic && !face.info().italic ? synthetic_oblique_degrees : 0.0f;
            out_.runs.push_back({face_index, shaped_.size, skew, cluster.color,
                                 static_cast<std::uint32_t>(out_.glyphs.size()), 0});
            current_face_ = face_index;
            open_run_ = true;
        }
        for (std::uint32_t g = cluster.glyph_begin; g < cluster.glyph_begin + cluster.glyph_count; ++g) {
            const ShapedGlyph& glyph = shaped_.glyphs[g];
            // Glyph x walks by each glyph's advance from the cluster's pen. y subtracts the offset
            // because HarfBuzz offsets point up while layout y grows downward.
            out_.glyphs.push_back({glyph.id, pen + glyph.x_offset, baseline - glyph.y_offset});
            pen += glyph.advance;
        }
        out_.runs.back().glyph_count += cluster.glyph_count;
    }

    const ShapedText& shaped_;
    const FontCollection& fonts_;
    TextLayout& out_;
    std::vector<RunSlice> slices_;
    bool open_run_ = false;
    FaceIndex current_face_ = 0;
};

float line_offset(TextAlign align, bool rtl, float container, float width) {
    const float free = std::max(0.0f, container - width);
    switch (align) {
        case TextAlign::start: return rtl ? free : 0.0f;
        case TextAlign::center: return free * 0.5f;
        case TextAlign::end: return rtl ? 0.0f : free;
    }
    return 0.0f;
}

}  // namespace

// Works in two passes: the first sizes and stacks every line, the second places clusters.
// Alignment within an unbounded width needs the widest line, which is known only after the first
// pass.
TextLayout position_lines(const ShapedText& shaped, const std::vector<LineSpan>& spans, const TextStyle& style,
                          const FontCollection& fonts) {
    TextLayout out;
    out.text_size = shaped.text_size;
    out.lines.resize(spans.size());
    out.glyphs.reserve(shaped.glyphs.size());
    out.clusters.reserve(shaped.clusters.size());

    float widest = 0.0f;
    float top = 0.0f;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const LineSpan& span = spans[i];
        const Paragraph& paragraph = shaped.paragraphs[span.paragraph];
        LayoutLine& line = out.lines[i];
        line.rtl = (paragraph.base_level & 1) != 0;
        // An empty span, from an empty paragraph, becomes a zero-length line at the paragraph's
        // start.
        if (span.cluster_end > span.cluster_begin) {
            line.start = shaped.clusters[span.cluster_begin].start;
            line.end = shaped.clusters[span.cluster_end - 1].end;
        } else {
            line.start = line.end = paragraph.start;
        }
        VerticalMetrics metrics;
        // The primary face always counts, so empty lines and lines set only in fallback faces
        // still get its metrics.
        metrics.include(fonts.face(shaped.primary), shaped.size);
        bool trailing = true;
        // Walking backwards, trailing stays true only through the final stretch of whitespace
        // clusters, so only that stretch counts as trailing whitespace.
        for (std::uint32_t c = span.cluster_end; c-- > span.cluster_begin;) {
            const Cluster& cluster = shaped.clusters[c];
            line.advance += cluster.advance;
            trailing = trailing && cluster.has(cluster_whitespace);
            if (trailing) {
                line.trailing_whitespace += cluster.advance;
            }
            if (cluster.run != no_run) {
                metrics.include(fonts.face(shaped.runs[cluster.run].face), shaped.size);
            }
        }
        const float content = metrics.ascent + metrics.descent;
        line.top = top;
        // With a line height of 1.5 at size 16 the line is 24 tall; if ascent plus descent is 20,
        // the content is centred with 2 above it. Without a line height the gap is split evenly
        // above and below.
        if (style.line_height) {
            line.height = *style.line_height * shaped.size;
            line.baseline = top + (line.height - content) * 0.5f + metrics.ascent;
        } else {
            line.height = content + metrics.gap;
            line.baseline = top + metrics.gap * 0.5f + metrics.ascent;
        }
        top += line.height;
        widest = std::max(widest, line.width());
    }

    // An unbounded width aligns within the widest line instead.
    const float container = style.max_width < unbounded_width * 0.5f ? style.max_width : widest;
    LinePlacer placer(shaped, fonts, out);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        LayoutLine& line = out.lines[i];
        placer.place(spans[i], line, line_offset(style.align, line.rtl, container, line.width()));
    }
    return out;
}

}  // namespace zal::render::text
