/*
 * Pushes random UTF-8 text through measuring, layout, point-to-offset lookup, carets, selection
 * and field hit-testing, varying the style with each iteration. Every result must stay finite,
 * within the text, and on a UTF-8 boundary. The text is drawn from controls, marks, right-to-left
 * and Indic scripts, joiners and emoji. A fixed-seed mt19937 makes each run repeat, and
 * SCOPED_TRACE prints the bytes of any failing text. A separate test checks that
 * regional-indicator letters after a combining mark or a joiner still lay out.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine_render/text/layout_geometry.h"
#include "engine_core/support/utf8.h"
#include "text_test_support.h"

using namespace zal::render::text;

namespace {

// Picks the UTF-8 length from the code point's range: 1 byte below 0x80, 2 below 0x800, 3 below
// 0x10000, otherwise 4. For example, 0x300 gives 0xC0|0xC = 0xCC, then 0x80|0x00 = 0x80.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Characters from the ranges that stress shaping, bidi and breaking.
char32_t random_char(std::mt19937& rng) {
    // Some ranges overlap: the skin tones lie inside the emoji range, so those code points come up
    // more often.
    static const std::pair<char32_t, char32_t> ranges[] = {
        {0x00, 0x1F},       // controls, tab, newlines
        {0x20, 0x7E},       // ASCII
        {0x80, 0x9F},       // C1 controls, NEL
        {0xA0, 0x24F},      // Latin-1 and extended
        {0x300, 0x36F},     // combining marks
        {0x590, 0x5FF},     // Hebrew
        {0x600, 0x6FF},     // Arabic
        {0x900, 0x97F},     // Devanagari
        {0x2000, 0x206F},   // spaces, joiners, bidi controls, separators
        {0x4E00, 0x4E80},   // CJK
        {0xFE00, 0xFE0F},   // variation selectors
        {0x1F300, 0x1F6FF}, // emoji
        {0x1F3FB, 0x1F3FF}, // skin tones
        {0x1F1E6, 0x1F1FF}, // regional indicators (flags)
        {0xE0000, 0xE007F}, // tags
    };
    // Draws a range uniformly first and then a code point within it. A 5-value range such as the
    // skin tones is therefore chosen as often as a large one.
    const auto& [lo, hi] = ranges[std::uniform_int_distribution<std::size_t>(0, std::size(ranges) - 1)(rng)];
    return std::uniform_int_distribution<char32_t>(lo, hi)(rng);
}

std::string random_text(std::mt19937& rng) {
    std::string text;
    // Zero is allowed, so empty text is tested too. The length counts code points, so the text can
    // run to 160 bytes.
    const int length = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < length; ++i) {
        append_utf8(text, random_char(rng));
    }
    return text;
}

}  // namespace

TEST(TextRandom, FlagLettersAfterCombiningMarksLayOut) {
    // libunibreak 1.1 aborts on these unless they are guarded.
    TextRenderer renderer;
    for (std::string_view text : {"\u0300\U0001F1E7", "a\uFE0C\U0001F1E7\U0001F1EA", "\u200D\U0001F1E7 x"}) {
        // The check is only that measuring returns a real height instead of aborting on these
        // sequences.
        EXPECT_GT(renderer.measure(text, {}).height, 0.0f);
    }
}

TEST(TextRandom, ArbitraryUnicodeNeverBreaksLayoutOrHitTesting) {
    std::mt19937 rng(20261212);
    TextRenderer renderer;
    ShapingContext context;
    std::uniform_real_distribution<float> coordinate(-50.0f, 400.0f);
    for (int iteration = 0; iteration < 1500; ++iteration) {
        const std::string text = random_text(rng);
        TextStyle style;
        style.max_width = std::uniform_real_distribution<float>(0.0f, 300.0f)(rng);
        // Wrapping is off on every third iteration.
        style.wrap = iteration % 3 != 0;
        style.overflow = iteration % 2 ? TextOverflow::ellipsis : TextOverflow::clip;
        // Every fourth iteration caps the line count at 1 to 3. For example, iteration 4 gives 1 +
        // 4 % 3 = 2 lines.
        style.max_lines = iteration % 4 == 0 ? std::optional<std::uint32_t>(1 + iteration % 3) : std::nullopt;
        style.italic = iteration % 5 == 0;
        style.letter_spacing = iteration % 7 == 0 ? 1.5f : 0.0f;
        // Cycles through the first three TextAlign values.
        style.align = static_cast<TextAlign>(iteration % 3);
        SCOPED_TRACE(::testing::Message() << "text bytes: " << ::testing::PrintToString(text));

        const MeasuredSize size = renderer.measure(text, style);
        EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height));
        EXPECT_GE(size.width, 0.0f);

        // The layout and hit-testing checks below always use clip, whatever overflow was used for
        // the measurement.
        style.overflow = TextOverflow::clip;
        const TextLayout layout = build_text_layout(context, renderer.fonts(), text, style);
        ASSERT_FALSE(layout.lines.empty());
        for (const GlyphRun& run : layout.runs) {
            // Every glyph run must index only glyphs that the layout actually holds.
            EXPECT_LE(run.glyph_begin + run.glyph_count, layout.glyphs.size());
        }
        for (int probe = 0; probe < 8; ++probe) {
            // The coordinate range starts at -50, so probes also land above and left of the text.
            const std::uint32_t offset = offset_at_point(layout, coordinate(rng), coordinate(rng));
            ASSERT_LE(offset, text.size());
            EXPECT_TRUE(zal::core::utf8::is_boundary(text, offset)) << "offset " << offset;
            const TextRect caret = caret_rect(layout, offset, 1.0f);
            EXPECT_TRUE(std::isfinite(caret.x) && std::isfinite(caret.y));
        }
        // The result is discarded; only the call itself over the whole text is under test.
        selection_rects(layout, 0, static_cast<std::uint32_t>(text.size()));

        FieldDisplayInput field;
        field.text = text;
        field.obscured = iteration % 2 == 0;
        field.show_whitespace = iteration % 3 == 0;
        // The fold ranges stay fixed while the text can be empty or shorter than 9 bytes, so they
        // often point past its end.
        field.folded_ranges = {{1, 4}, {6, 9}};
        field.width = 200.0f;
        field.multiline = iteration % 2 == 1;
        const std::uint32_t hit = renderer.hit_test_position(field, 3.0f, 2.0f, coordinate(rng), coordinate(rng));
        ASSERT_LE(hit, text.size());
        // The field offset must also land between whole UTF-8 sequences.
        EXPECT_TRUE(zal::core::utf8::is_boundary(text, hit)) << "field offset " << hit;
    }
}
