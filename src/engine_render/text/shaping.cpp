// Itemisation (hard breaks, bidi levels, fallback faces, scripts) and HarfBuzz shaping.
#include "engine_render/text/shaping.h"

#include <fribidi.h>
#include <linebreak.h>

#include <algorithm>

#include "engine_render/text/attachment.h"
#include "engine_render/text/break_opportunities.h"
#include "engine_core/support/utf8.h"

namespace zal::render::text {

namespace {

// These sizes let the context's vectors be handed to FriBidi through reinterpret_cast in
// resolve_levels, with no conversion.
static_assert(sizeof(FriBidiChar) == sizeof(std::uint32_t));
static_assert(sizeof(FriBidiCharType) == sizeof(std::uint32_t));
static_assert(sizeof(FriBidiBracketType) == sizeof(std::uint32_t));
static_assert(sizeof(FriBidiLevel) == sizeof(std::int8_t));

// LF, CR, VT, FF, NEL, line separator and paragraph separator; each one ends a paragraph in
// shape_text.
bool is_hard_break(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// U+2007 figure space is left out. Clusters flagged as whitespace hang past the width during line
// breaking.
bool is_whitespace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F ||
           c == 0x3000;
}

// C0 controls, DEL and C1 controls; their clusters become invisible with no advance, apart from
// tab.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool is_neutral_script(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Without a space glyph a quarter em is assumed: 2048 units per em at a scale of 16/2048 gives 4.
float space_advance(const FontFace& face, float scale) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(face.hb_font(), ' ', &glyph)) {
        return face.units_per_em() * 0.25f * scale;
    }
    return static_cast<float>(hb_font_get_glyph_h_advance(face.hb_font(), glyph)) * scale;
}

// Shapes one paragraph per shape() call, using the context's vectors as scratch and appending
// glyphs, clusters, runs and paragraphs to out_. The context's break table must already cover the
// whole text.
class ParagraphShaper {
public:
    ParagraphShaper(ShapingContext& context, const FontCollection& fonts, std::string_view text,
                    const TextStyle& style, ShapedText& out)
        : ctx_(context), fonts_(fonts), text_(text), style_(style), out_(out),
          unicode_(hb_unicode_funcs_get_default()) {
        const FontFace& primary = fonts.face(out.primary);
        tab_advance_ = 4.0f * space_advance(primary, style.size / primary.units_per_em());
    }

    // Decoding comes first because levels, faces and scripts are all per character. A run ends
    // wherever any of the three changes, so each shaping call sees one direction, face and script.
    // An empty paragraph yields no runs and an empty cluster range.
    void shape(std::uint32_t start, std::uint32_t content_end) {
        decode(start, content_end);
        const std::uint8_t base_level = resolve_levels();
        resolve_faces_and_scripts();
        Paragraph paragraph{start, content_end, static_cast<std::uint32_t>(out_.clusters.size()), 0, base_level};
        std::size_t run_start = 0;
        const std::size_t count = ctx_.chars.size();
        for (std::size_t i = 1; i <= count; ++i) {
            if (i == count || ctx_.levels[i] != ctx_.levels[run_start] || ctx_.faces[i] != ctx_.faces[run_start] ||
                ctx_.scripts[i] != ctx_.scripts[run_start]) {
                shape_run(content_end, run_start, i);
                run_start = i;
            }
        }
        paragraph.cluster_end = static_cast<std::uint32_t>(out_.clusters.size());
        out_.paragraphs.push_back(paragraph);
    }

private:
    // chars and offsets stay parallel: offsets[i] is the byte where chars[i] begins, which
    // shape_run uses to turn character runs into byte ranges.
    void decode(std::uint32_t start, std::uint32_t end) {
        ctx_.chars.clear();
        ctx_.offsets.clear();
        for (std::size_t offset = start; offset < end; offset = core::utf8::next(text_, offset)) {
            ctx_.chars.push_back(core::utf8::decode(text_, offset));
            ctx_.offsets.push_back(static_cast<std::uint32_t>(offset));
        }
    }

    std::uint8_t resolve_levels() {
        const std::size_t count = ctx_.chars.size();
        ctx_.levels.assign(count, 0);
        // Text without right-to-left or bidi-control characters is one left-to-right level.
        const bool needs_bidi = std::any_of(ctx_.chars.begin(), ctx_.chars.end(), [](std::uint32_t c) {
            // The test is coarse: every code point from U+0590 on, plus the embedding and override
            // controls, sends the text through FriBidi.
            return c >= 0x0590 || (c >= 0x202A && c <= 0x202E);
        });
        if (!needs_bidi || count == 0) {
            return 0;
        }
        ctx_.bidi_types.resize(count);
        ctx_.bracket_types.resize(count);
        const auto* chars = reinterpret_cast<const FriBidiChar*>(ctx_.chars.data());
        auto* types = reinterpret_cast<FriBidiCharType*>(ctx_.bidi_types.data());
        auto* brackets = reinterpret_cast<FriBidiBracketType*>(ctx_.bracket_types.data());
        const auto length = static_cast<FriBidiStrIndex>(count);
        fribidi_get_bidi_types(chars, length, types);
        fribidi_get_bracket_types(chars, length, types, brackets);
        // FRIBIDI_PAR_ON lets the first strong character pick the paragraph direction; base level
        // 1 is returned for right-to-left.
        FriBidiParType direction = FRIBIDI_PAR_ON;
        auto* levels = reinterpret_cast<FriBidiLevel*>(ctx_.levels.data());
        // If FriBidi fails, the paragraph falls back to a single left-to-right level.
        if (fribidi_get_par_embedding_levels_ex(types, brackets, length, &direction, levels) == 0) {
            std::fill(ctx_.levels.begin(), ctx_.levels.end(), 0);
            return 0;
        }
        return FRIBIDI_IS_RTL(direction) ? 1 : 0;
    }

    // Scripts carry forward from the last non-neutral character. Combining characters keep the
    // previous face, neutrals keep it when it covers them, and everything else goes through the
    // collection's fallback starting from the primary face.
    void resolve_faces_and_scripts() {
        const std::size_t count = ctx_.chars.size();
        ctx_.faces.resize(count);
        ctx_.scripts.resize(count);
        hb_script_t current = HB_SCRIPT_INVALID;
        std::size_t first_known = count;
        for (std::size_t i = 0; i < count; ++i) {
            const char32_t c = ctx_.chars[i];
            const hb_script_t script = hb_unicode_script(unicode_, c);
            if (!is_neutral_script(script)) {
                current = script;
                first_known = std::min(first_known, i);
            }
            ctx_.scripts[i] = current;
            if (i > 0 && attaches_to_previous(unicode_, c)) {
                ctx_.faces[i] = ctx_.faces[i - 1];
            } else if (i > 0 && is_neutral_script(script) && fonts_.face(ctx_.faces[i - 1]).covers(c)) {
                // Spaces and punctuation stay in the surrounding face, keeping runs whole.
                ctx_.faces[i] = ctx_.faces[i - 1];
            } else {
                ctx_.faces[i] = fonts_.fallback(c, out_.primary);
            }
        }
        // Leading neutral characters take the script of the first real one.
        const hb_script_t leading = first_known < count ? ctx_.scripts[first_known] : HB_SCRIPT_COMMON;
        for (std::size_t i = 0; i < std::min(first_known, count); ++i) {
            ctx_.scripts[i] = leading;
        }
    }

    // Shapes the bytes of characters [first, last); the paragraph's last run ends at its content
    // end. ctx_.words.shape fills glyphs in font units, which are scaled here by size over units
    // per em.
    void shape_run(std::uint32_t paragraph_end, std::size_t first, std::size_t last) {
        const std::uint32_t byte_start = ctx_.offsets[first];
        const std::uint32_t byte_end = last < ctx_.chars.size() ? ctx_.offsets[last] : paragraph_end;
        const FaceIndex face_index = ctx_.faces[first];
        const FontFace& face = fonts_.face(face_index);
        const bool rtl = (ctx_.levels[first] & 1) != 0;
        const float scale = style_.size / face.units_per_em();

        std::vector<UnitGlyph>& glyphs = ctx_.run_glyphs;
        glyphs.clear();
        ctx_.words.shape(fonts_, face_index, text_, byte_start, byte_end, rtl, ctx_.scripts[first], glyphs);
        const auto glyph_count = static_cast<unsigned int>(glyphs.size());
        const auto glyph_base = static_cast<std::uint32_t>(out_.glyphs.size());
        for (const UnitGlyph& glyph : glyphs) {
            out_.glyphs.push_back({glyph.id, static_cast<float>(glyph.x_advance) * scale,
                                   static_cast<float>(glyph.x_offset) * scale, static_cast<float>(glyph.y_offset) * scale});
        }

        const auto run_index = static_cast<std::uint32_t>(out_.runs.size());
        ShapedRun run{face_index, static_cast<std::uint8_t>(ctx_.levels[first]), ctx_.scripts[first],
                      static_cast<std::uint32_t>(out_.clusters.size()), 0};
        // A run that shapes to no glyphs still gets one cluster over all its bytes, so its bytes
        // stay covered.
        if (glyph_count == 0) {
            add_cluster(byte_start, byte_end, glyph_base, 0, run_index);
        }
        // Walk glyph groups in logical order: HarfBuzz emits right-to-left runs reversed.
        unsigned int g = 0;
        while (g < glyph_count) {
            // g counts glyph groups in logical order. Glyphs sharing a cluster value form one
            // cluster that spans up to the next group's value, or to the run's end.
            const unsigned int logical = rtl ? glyph_count - 1 - g : g;
            const std::uint32_t cluster_value = glyphs[logical].cluster;
            unsigned int span = 1;
            while (g + span < glyph_count && glyphs[rtl ? glyph_count - 1 - (g + span) : g + span].cluster == cluster_value) {
                ++span;
            }
            const unsigned int next_g = g + span;
            const std::uint32_t start = cluster_value;
            const std::uint32_t end = next_g < glyph_count ? glyphs[rtl ? glyph_count - 1 - next_g : next_g].cluster : byte_end;
            // lowest is where the group starts in storage: right-to-left with 5 glyphs, a first
            // logical group of 2 is stored as glyphs 4 and 3, so lowest is 5 - 2 = 3.
            const unsigned int lowest = rtl ? glyph_count - next_g : g;
            if (end > start) {
                add_cluster(start, end, glyph_base + lowest, span, run_index);
            } else if (!out_.clusters.empty() && out_.clusters.back().run == run_index) {
                // Out-of-order cluster values cannot happen in monotone cluster mode; fold any
                // such glyphs into the previous cluster instead of producing an empty one.
                absorb_into_last(glyph_base + lowest, span);
            }
            g = next_g;
        }
        run.cluster_end = static_cast<std::uint32_t>(out_.clusters.size());
        out_.runs.push_back(run);
    }

    void add_cluster(std::uint32_t start, std::uint32_t end, std::uint32_t glyph_begin, std::uint32_t glyph_count,
                     std::uint32_t run) {
        // The advance is the sum of the cluster's glyph advances, and the flags come from its
        // first code point.
        Cluster cluster{start, end, 0.0f, glyph_begin, glyph_count, run, style_.color, 0};
        for (std::uint32_t g = glyph_begin; g < glyph_begin + glyph_count; ++g) {
            cluster.advance += out_.glyphs[g].advance;
        }
        const char32_t first = core::utf8::decode(text_, start);
        if (is_whitespace(first)) {
            cluster.flags |= cluster_whitespace;
        }
        if (is_control(first)) {
            cluster.flags |= cluster_invisible;
            // Tabs take four space widths of the primary face and other controls take none. Letter
            // spacing goes to every visible cluster, whitespace included.
            cluster.advance = first == '\t' ? tab_advance_ : 0.0f;
        } else if (style_.letter_spacing != 0.0f) {
            cluster.advance += style_.letter_spacing;
        }
        // The break table holds one value per byte, and the value at the cluster's last byte says
        // whether a line may start after it. LINEBREAK_MUSTBREAK at the text's end does not set
        // the flag.
        if (ctx_.breaks[end - 1] == LINEBREAK_ALLOWBREAK) {
            cluster.flags |= cluster_break_after;
        }
        out_.clusters.push_back(cluster);
    }

    // Widens the glyph range to cover both: a last cluster holding glyphs 3..4 that takes glyph 5
    // becomes 3..5, count 3.
    void absorb_into_last(std::uint32_t glyph_begin, std::uint32_t glyph_count) {
        Cluster& last = out_.clusters.back();
        const std::uint32_t lo = std::min(last.glyph_begin, glyph_begin);
        const std::uint32_t hi = std::max(last.glyph_begin + last.glyph_count, glyph_begin + glyph_count);
        for (std::uint32_t g = glyph_begin; g < glyph_begin + glyph_count; ++g) {
            last.advance += out_.glyphs[g].advance;
        }
        last.glyph_begin = lo;
        last.glyph_count = hi - lo;
    }

    ShapingContext& ctx_;
    const FontCollection& fonts_;
    std::string_view text_;
    const TextStyle& style_;
    ShapedText& out_;
    hb_unicode_funcs_t* unicode_;
    float tab_advance_ = 0.0f;
};

// The break becomes a cluster with no run, no glyphs and zero advance, and the paragraph just
// shaped is extended over it so that it ends on the break.
void add_hard_break(ShapedText& out, std::uint32_t start, std::uint32_t end, Rgba8 color) {
    out.clusters.push_back({start, end, 0.0f, 0, 0, no_run, color,
                            static_cast<std::uint8_t>(cluster_hard_break | cluster_whitespace | cluster_invisible)});
    Paragraph& paragraph = out.paragraphs.back();
    paragraph.end = end;
    paragraph.cluster_end = static_cast<std::uint32_t>(out.clusters.size());
}

// Needs clusters sorted by start, which the logical-order walk gives. Each span recolours the
// clusters whose start lies in [start, end): a span of 3..7 recolours clusters starting at 3 to 6,
// but not one starting at 2 that runs past 3. Later spans override earlier ones.
void apply_color_spans(ShapedText& out, const std::vector<ColorSpan>& spans) {
    for (const ColorSpan& span : spans) {
        auto it = std::lower_bound(out.clusters.begin(), out.clusters.end(), span.start,
                                   [](const Cluster& cluster, std::uint32_t offset) { return cluster.start < offset; });
        for (; it != out.clusters.end() && it->start < span.end; ++it) {
            it->color = span.color;
        }
    }
}

}  // namespace


ShapedText shape_text(ShapingContext& context, const FontCollection& fonts, std::string_view text,
                      const TextStyle& style) {
    ShapedText out;
    out.text_size = static_cast<std::uint32_t>(text.size());
    out.size = style.size;
    out.italic = style.italic;
    // The matched face is the primary: it sets the tab width, is where fallback starts and always
    // adds to line metrics.
    out.primary = fonts.match(style.family, style.weight, style.italic).face;
    // A byte yields at most one cluster and, but for rare decompositions, one glyph: reserving
    // that spares growing the vectors glyph by glyph.
    out.glyphs.reserve(text.size());
    out.clusters.reserve(text.size());

    // Break opportunities are found once for the whole text before any paragraph, because
    // add_cluster reads them by absolute byte.
    find_break_opportunities(text, context.breaks, context.break_scratch);
    ParagraphShaper shaper(context, fonts, text, style, out);
    std::size_t start = 0;
    // Text ending in a hard break gives a final empty paragraph, and empty text gives one empty
    // paragraph.
    while (true) {
        std::size_t content_end = start;
        while (content_end < text.size() && !is_hard_break(core::utf8::decode(text, content_end))) {
            content_end = core::utf8::next(text, content_end);
        }
        shaper.shape(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(content_end));
        if (content_end == text.size()) {
            break;
        }
        std::size_t break_end = core::utf8::next(text, content_end);
        // CR followed by LF is consumed as one break.
        if (text[content_end] == '\r' && break_end < text.size() && text[break_end] == '\n') {
            ++break_end;
        }
        add_hard_break(out, static_cast<std::uint32_t>(content_end), static_cast<std::uint32_t>(break_end), style.color);
        start = break_end;
    }
    // Colour is applied after shaping, so it never splits shaping runs; colour changes split only
    // the layout's glyph runs.
    apply_color_spans(out, style.spans);
    return out;
}

}  // namespace zal::render::text
