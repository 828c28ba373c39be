// Shaping: text plus style in, glyphs grouped into clusters and runs out, in logical
// order, with hard-break paragraphs and line-break opportunities marked. No line layout.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine_render/text/font_collection.h"
#include "engine_render/text/text_style.h"
#include "engine_render/text/word_shaper.h"

namespace zal::render::text {

struct ShapedGlyph {
    std::uint32_t id = 0;
    float advance = 0.0f;  // pixels
    float x_offset = 0.0f;
    float y_offset = 0.0f;  // up is positive, as HarfBuzz reports it
};

// Glyphs of one face, one bidi level and one script; glyphs stored in visual order.
struct ShapedRun {
    FaceIndex face = 0;
    std::uint8_t level = 0;  // bidi embedding level; odd is right-to-left
    hb_script_t script = HB_SCRIPT_COMMON;
    std::uint32_t cluster_begin = 0;
    std::uint32_t cluster_end = 0;
};

enum ClusterFlag : std::uint8_t {
    cluster_whitespace = 1,   // hangs at a line end
    cluster_hard_break = 2,   // a newline or paragraph separator
    cluster_invisible = 4,    // has no glyphs to draw (controls, breaks)
    cluster_break_after = 8,  // a line may break after this cluster
};

// The smallest unit that can be laid out, hit and selected: a grapheme-like group of
// characters and the glyphs that show it.
struct Cluster {
    std::uint32_t start = 0;  // byte range in the text
    std::uint32_t end = 0;
    float advance = 0.0f;  // including letter spacing
    std::uint32_t glyph_begin = 0;
    std::uint32_t glyph_count = 0;
    std::uint32_t run = 0;  // no_run for hard-break clusters
    Rgba8 color;
    std::uint8_t flags = 0;

    bool has(ClusterFlag flag) const { return (flags & flag) != 0; }
};

inline constexpr std::uint32_t no_run = 0xFFFFFFFFu;

// Text between hard breaks; its hard-break cluster, if any, is the last of its clusters.
struct Paragraph {
    std::uint32_t start = 0;  // byte range including the hard break
    std::uint32_t end = 0;
    std::uint32_t cluster_begin = 0;
    std::uint32_t cluster_end = 0;
    std::uint8_t base_level = 0;
};

struct ShapedText {
    std::uint32_t text_size = 0;
    float size = 16.0f;
    bool italic = false;
    FaceIndex primary = 0;
    std::vector<ShapedGlyph> glyphs;
    std::vector<ShapedRun> runs;
    std::vector<Cluster> clusters;  // ascending by byte offset
    std::vector<Paragraph> paragraphs;
};

// Scratch buffers reused across shaping calls; one per thread of use.
class ShapingContext {
public:
    WordShaper words;
    std::vector<UnitGlyph> run_glyphs;
    std::vector<char> breaks;
    std::string break_scratch;
    std::vector<std::uint32_t> chars;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> bidi_types;
    std::vector<std::uint32_t> bracket_types;
    std::vector<std::int8_t> levels;
    std::vector<FaceIndex> faces;
    std::vector<hb_script_t> scripts;
};

// Shapes with the style's family (the whole font stack), weight, size, italic, letter
// spacing, base colour and colour spans. Line height, alignment and wrapping are applied
// by line layout.
ShapedText shape_text(ShapingContext& context, const FontCollection& fonts, std::string_view text,
                      const TextStyle& style);

}  // namespace zal::render::text
