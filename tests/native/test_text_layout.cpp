/*
 * Checks layout built by build_text_layout from a shaping context and the renderer's fonts. It
 * covers word wrap, hard breaks, line limits and ellipsis, fallback to Arabic and right-to-left
 * order, letter spacing, line height, alignment, colour spans and synthetic skew. The caret,
 * selection and hit-test geometry is checked against the same layouts. Widths are compared with
 * single_line_width, so each expectation is stated in terms of measured text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine_render/text/builtin_fonts.h"
#include "engine_render/text/layout_geometry.h"
#include "text_test_support.h"

using namespace zal::render::text;
using zal::render::text::testing::single_line_width;
using zal::render::text::testing::style_with;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // Each build uses the renderer's font collection, so fonts registered at runtime take part as
    // well.
    TextLayout build(std::string_view text, const TextStyle& style) {
        return build_text_layout(context_, renderer_.fonts(), text, style);
    }
    float width_of(std::string_view text) { return single_line_width(renderer_, text); }

    TextRenderer renderer_;
    ShapingContext context_;
};

}  // namespace

// At 70% of the full width, the text breaks after the space, and "world" starts at byte 6. The
// space is counted as trailing whitespace, so the first line's width is just "hello".
TEST_F(TextLayoutTest, WordWrapBreaksAtSpacesAndNoneKeepsOneLine) {
    const float narrow = width_of("hello world") * 0.7f;
    const TextLayout wrapped = build("hello world", style_with(narrow, true));
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[0].start, 0u);
    EXPECT_EQ(wrapped.lines[1].start, 6u);  // "world"
    EXPECT_GT(wrapped.lines[0].trailing_whitespace, 0.0f);
    EXPECT_FLOAT_EQ(wrapped.lines[0].width(), width_of("hello"));

    const TextLayout unwrapped = build("hello world", style_with(narrow, false));
    ASSERT_EQ(unwrapped.lines.size(), 1u);
    EXPECT_GT(unwrapped.width(), narrow);
}

// Laying text out again at its own measured width must not wrap any extra line.
TEST_F(TextLayoutTest, MeasuredTextFitsWhenLaidOutAtItsOwnWidth) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    const TextLayout wide = build(text, style_with(180.0f));
    const TextLayout again = build(text, style_with(wide.width()));
    EXPECT_EQ(again.lines.size(), wide.lines.size());
}

// Offsets in "a\nb\r\nc\n": "b" is at 2, "c" is at 5, and the end is at 7. "\r\n" counts as one
// break. The final newline makes an empty line at 7..7, and lines stack with no gap between them.
TEST_F(TextLayoutTest, HardBreaksMakeLinesAndATrailingNewlineAnEmptyOne) {
    const TextLayout layout = build("a\nb\r\nc\n", style_with());
    ASSERT_EQ(layout.lines.size(), 4u);
    EXPECT_EQ(layout.lines[1].start, 2u);
    EXPECT_EQ(layout.lines[2].start, 5u);
    EXPECT_EQ(layout.lines[3].start, 7u);
    EXPECT_EQ(layout.lines[3].end, 7u);
    for (std::size_t i = 1; i < layout.lines.size(); ++i) {
        EXPECT_FLOAT_EQ(layout.lines[i].top, layout.lines[i - 1].bottom());
        EXPECT_GT(layout.lines[i].height, 0.0f);
    }
}

// Both overflow modes measure only the first line's height. The width differs because ellipsis
// adds its mark.
TEST_F(TextLayoutTest, MaxLinesLimitsMeasurementWhateverTheOverflow) {
    const std::string text = "first line\nsecond line that is longer\nthird";
    for (TextOverflow overflow : {TextOverflow::clip, TextOverflow::ellipsis}) {
        TextStyle style = style_with();
        style.max_lines = 1;
        style.overflow = overflow;
        const MeasuredSize size = renderer_.measure(text, style);
        const TextLayout full = build(text, style_with());
        EXPECT_FLOAT_EQ(size.height, full.lines[0].height);
        // Clip measures the first line; ellipsis measures "first line…".
        const float expected = overflow == TextOverflow::clip ? width_of("first line") : width_of("first line\u2026");
        EXPECT_FLOAT_EQ(size.width, expected);
    }
}

// Under clip, all three lines stay in the layout, and cutting is left to drawing. Under ellipsis,
// the dropped lines are folded into one line.
TEST_F(TextLayoutTest, EllipsisKeepsOneLineForDroppedLines) {
    TextStyle style = style_with();
    style.max_lines = 1;
    style.overflow = TextOverflow::ellipsis;
    EXPECT_EQ(build("one\ntwo\nthree", style).lines.size(), 1u);
    style.overflow = TextOverflow::clip;
    EXPECT_EQ(build("one\ntwo\nthree", style).lines.size(), 3u);
}

// room lies halfway between the two candidate widths, so only the shorter form fits.
TEST_F(TextLayoutTest, EllipsisDropsTrailingSpaceBeforeTheMark) {
    // Room for "hello …" but not "hello w…": the result must be "hello…", no space.
    const float room = (width_of("hello \u2026") + width_of("hello w\u2026")) * 0.5f;
    TextStyle style = style_with(room, false);
    style.overflow = TextOverflow::ellipsis;
    const TextLayout layout = build("hello world", style);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout.width(), width_of("hello\u2026"));
    EXPECT_LE(layout.width(), room);
}

// When not even the ellipsis fits, it is still drawn alone. text_size counts bytes: the ellipsis
// takes three.
TEST_F(TextLayoutTest, EllipsisAloneWhenNothingFits) {
    TextStyle style = style_with(width_of("\u2026") * 0.5f, false);
    style.overflow = TextOverflow::ellipsis;
    const TextLayout layout = build("hello", style);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout.width(), width_of("\u2026"));
    EXPECT_EQ(layout.text_size, 3u);  // the layout's text is just "…"
}

// Glyph id 0 marks a missing glyph. The full text has two spaces where "Hello world" has one, so
// its width must exceed the sum.
TEST_F(TextLayoutTest, MixedLatinAndArabicUsesFallbackWithoutMissingGlyphs) {
    const std::string text = "Hello \u0645\u0631\u062D\u0628\u0627 world";
    const TextLayout layout = build(text, style_with());
    EXPECT_GT(layout.width(), 0.0f);
    const FontData* arabic = builtin_fonts()[2].data.get();
    bool used_arabic = false;
    for (const GlyphRun& run : layout.runs) {
        used_arabic = used_arabic || renderer_.fonts().face(run.face).data().get() == arabic;
        for (const LayoutGlyph& glyph : layout.run_glyphs(run)) {
            EXPECT_NE(glyph.id, 0u) << "missing glyph";
        }
    }
    EXPECT_TRUE(used_arabic);
    EXPECT_GT(layout.width(), width_of("Hello world") + width_of("\u0645\u0631\u062D\u0628\u0627"));
}

// In right-to-left text, offset 0 lies at the right. A point left of the text maps to the end, and
// a point right of it maps to 0.
TEST_F(TextLayoutTest, RightToLeftTextRunsFromTheRight) {
    const std::string arabic = "\u0645\u0631\u062D\u0628\u0627";  // five two-byte letters
    const TextLayout layout = build(arabic, style_with());
    const TextRect first = caret_rect(layout, 0, 1.0f);
    const TextRect last = caret_rect(layout, static_cast<std::uint32_t>(arabic.size()), 1.0f);
    EXPECT_GT(first.x, last.x);
    EXPECT_EQ(offset_at_point(layout, -5.0f, 1.0f), arabic.size());
    EXPECT_EQ(offset_at_point(layout, layout.width() + 5.0f, 1.0f), 0u);
}

// Letter spacing adds 2 per character: four characters give 8. line_height acts as a multiplier,
// so each line is 32 here and two lines are 64.
TEST_F(TextLayoutTest, LetterSpacingAndLineHeight) {
    TextStyle spaced = style_with();
    spaced.letter_spacing = 2.0f;
    EXPECT_FLOAT_EQ(renderer_.measure("abcd", spaced).width, width_of("abcd") + 8.0f);

    TextStyle tall = style_with();
    tall.line_height = 2.0f;
    const TextLayout layout = build("a\nb", tall);
    EXPECT_FLOAT_EQ(layout.lines[0].height, 32.0f);
    EXPECT_FLOAT_EQ(layout.height(), 64.0f);
}

// Alignment moves both the line's x and its first glyph: center by half the free width, end by all
// of it.
TEST_F(TextLayoutTest, AlignmentWithinMaxWidth) {
    const float w = width_of("abc");
    for (auto [align, expected] : {std::pair{TextAlign::start, 0.0f}, std::pair{TextAlign::center, (200.0f - w) / 2},
                                   std::pair{TextAlign::end, 200.0f - w}}) {
        TextStyle style = style_with(200.0f);
        style.align = align;
        const TextLayout layout = build("abc", style);
        EXPECT_NEAR(layout.lines[0].x, expected, 1e-3f);
        EXPECT_NEAR(layout.glyphs.front().x, expected, 1e-3f);
    }
}

// The span covers bytes 2 to 4 ("cd"), which splits the text into three runs. Runs outside the
// span keep the style colour.
TEST_F(TextLayoutTest, ColorSpansColourClustersAndSplitRuns) {
    TextStyle style = style_with();
    style.color = {0, 0, 0, 255};
    style.spans = {{2, 4, {255, 0, 0, 255}}};
    const TextLayout layout = build("abcdef", style);
    ASSERT_EQ(layout.runs.size(), 3u);
    EXPECT_EQ(layout.runs[1].color, (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(layout.runs[1].glyph_count, 2u);
    EXPECT_EQ(layout.runs[2].color, style.color);
}

// The skew is reported per run in degrees, and upright text reports 0.
TEST_F(TextLayoutTest, SyntheticItalicReportsItsSkew) {
    // Hack has no italic face here (another test may register Roboto Italic).
    TextStyle style = style_with();
    style.family = "Hack";
    style.italic = true;
    const TextLayout layout = build("abc", style);
    ASSERT_FALSE(layout.runs.empty());
    EXPECT_FLOAT_EQ(layout.runs[0].skew_degrees, synthetic_oblique_degrees);
    EXPECT_FLOAT_EQ(build("abc", style_with()).runs[0].skew_degrees, 0.0f);
}

// A selection given backwards (11 to 0) still gives one rect the width of the line. Points before
// or after the text clamp to its first or last offset.
TEST_F(TextLayoutTest, CaretSelectionAndHitTestAgree) {
    const std::string text = "hello world";
    const TextLayout layout = build(text, style_with());
    EXPECT_FLOAT_EQ(caret_rect(layout, 0, 1.5f).x, 0.0f);
    EXPECT_FLOAT_EQ(caret_rect(layout, 5, 1.5f).x, width_of("hello"));
    EXPECT_FLOAT_EQ(caret_rect(layout, 5, 1.5f).height, layout.lines[0].height);
    const auto rects = selection_rects(layout, 11, 0);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].width, layout.width(), 1e-3f);
    EXPECT_EQ(offset_at_point(layout, -10.0f, -10.0f), 0u);
    EXPECT_EQ(offset_at_point(layout, 1e6f, 1e6f), text.size());
    EXPECT_EQ(offset_at_point(layout, width_of("hel") + 0.1f, 5.0f), 3u);
}

// "world" starts at byte 6, so 2 to 9 covers "llo" on the first line and "wor" on the second.
TEST_F(TextLayoutTest, SelectionAcrossLinesHasOneRectPerLine) {
    const TextLayout layout = build("hello\nworld", style_with());
    const auto rects = selection_rects(layout, 2, 9);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].x, width_of("he"), 1e-3f);
    EXPECT_NEAR(rects[0].x + rects[0].width, width_of("hello"), 1e-3f);
    EXPECT_FLOAT_EQ(rects[1].y, layout.lines[1].top);
    EXPECT_NEAR(rects[1].width, width_of("wor"), 1e-3f);
}

// A click past the end of a soft-wrapped line gives an offset on that line, not the start of the
// next one.
TEST_F(TextLayoutTest, ClickPastASoftWrappedLineStaysOnIt) {
    const TextLayout layout = build("hello world", style_with(width_of("hello world") * 0.7f));
    ASSERT_EQ(layout.lines.size(), 2u);
    const std::uint32_t offset = offset_at_point(layout, 1e4f, layout.lines[0].top + 1.0f);
    EXPECT_EQ(line_at_offset(layout, offset), 0u);
}

// Empty text still has one line whose height comes from the font, and every point maps to offset
// 0.
TEST_F(TextLayoutTest, EmptyTextHasOneLineOfFontHeight) {
    const TextLayout layout = build("", style_with());
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.width(), 0.0f);
    EXPECT_GT(layout.height(), 0.0f);
    EXPECT_EQ(offset_at_point(layout, 5.0f, 5.0f), 0u);
}
