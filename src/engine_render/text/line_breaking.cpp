// Greedy first-fit breaking, one paragraph at a time.
#include "engine_render/text/line_breaking.h"

namespace zal::render::text {

namespace {
// Absorbs rounding so text measured at some width still fits when laid out at it.
constexpr float fit_tolerance = 1e-3f;
}  // namespace

std::vector<LineSpan> break_lines(const ShapedText& shaped, float max_width, bool wrap) {
    std::vector<LineSpan> lines;
    for (std::uint32_t p = 0; p < shaped.paragraphs.size(); ++p) {
        const Paragraph& paragraph = shaped.paragraphs[p];
        std::uint32_t line_start = paragraph.cluster_begin;
        if (wrap) {
            float width = 0.0f;             // of the current line so far
            std::uint32_t last_break = 0;   // cluster index a new line may start at; 0 = none yet
            float width_at_break = 0.0f;
            for (std::uint32_t i = paragraph.cluster_begin; i < paragraph.cluster_end; ++i) {
                const Cluster& cluster = shaped.clusters[i];
                if (!cluster.has(cluster_whitespace) && width + cluster.advance > max_width + fit_tolerance &&
                    last_break > line_start) {
                    lines.push_back({p, line_start, last_break});
                    line_start = last_break;
                    width -= width_at_break;
                }
                width += cluster.advance;
                if (cluster.has(cluster_break_after)) {
                    last_break = i + 1;
                    width_at_break = width;
                }
            }
        }
        lines.push_back({p, line_start, paragraph.cluster_end});
    }
    return lines;
}

}  // namespace zal::render::text
