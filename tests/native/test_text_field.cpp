/*
 * Checks how field text is turned into what is displayed. Folded byte ranges collapse to a marker,
 * whitespace can be shown as marks, and obscured text becomes dots. Offsets are mapped both ways
 * through each step. FieldDisplay chains folding and then substitution, and hit tests send clicks
 * on the display back to real text offsets. The file also checks terminal cell hit-testing against
 * a monospace cell size.
 */
#include <gtest/gtest.h>

#include "engine_render/text/field_display.h"
#include "engine_render/text/text_renderer.h"

using namespace zal::render::text;

namespace {

// The elided text may be built in storage, so it is copied into a std::string before storage goes
// out of scope.
std::string elided(std::string_view text, const std::vector<ByteRange>& ranges) {
    std::string storage;
    return std::string(elide_folded_ranges(text, fold_segments(text, ranges), storage));
}

}  // namespace

struct FoldCase {
    std::vector<ByteRange> ranges;
    const char* shown;
    // Prints only the ranges, so a failing case is named by its input.
    friend void PrintTo(const FoldCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.ranges); }
};

class TextFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(TextFold, UsesOnlyOrderedNonEmptyRangesInsideTheText) {
    EXPECT_EQ(elided("abcdefg", GetParam().ranges), GetParam().shown);
}

// A range is dropped if it overlaps or comes before the previous range, is empty, or runs past the
// text. Touching ranges such as {0,2} and {2,7} are both kept and give two markers.
INSTANTIATE_TEST_SUITE_P(Cases, TextFold,
                         ::testing::Values(FoldCase{{{2, 5}}, "ab\u22EFfg"},
                                           FoldCase{{{2, 5}, {4, 6}}, "ab\u22EFfg"},  // overlaps the first
                                           FoldCase{{{3, 3}}, "abcdefg"},             // empty
                                           FoldCase{{{5, 9}}, "abcdefg"},             // past the end
                                           FoldCase{{{0, 2}, {2, 7}}, "\u22EF\u22EF"},
                                           FoldCase{{{5, 6}, {1, 2}}, "abcde\u22EFg"}));  // before the previous

// "é" takes bytes 1 to 3, so {1,2} would cut it in half and is ignored, while {1,3} folds exactly
// that character.
TEST(TextFold, RangesSplittingACharacterAreIgnored) {
    EXPECT_EQ(elided("h\u00E9llo", {{1, 2}}), "h\u00E9llo");
    EXPECT_EQ(elided("h\u00E9llo", {{1, 3}}), "h\u22EFllo");
}

// The fold removes three bytes and the marker adds three, so offsets at or after the fold's end
// keep their value (6 maps to 6).
TEST(TextFold, OffsetsMapThroughFolds) {
    const auto segments = fold_segments("abcdefg", {{2, 5}});
    // text offset -> elided offset: inside the fold maps after the marker (2 + 3 bytes).
    const std::pair<std::uint32_t, std::uint32_t> forward[] = {{0, 0}, {2, 2}, {3, 5}, {5, 5}, {6, 6}, {7, 7}};
    for (auto [text_offset, shown] : forward) {
        EXPECT_EQ(to_elided_offset(segments, text_offset), shown) << text_offset;
    }
    // elided offset -> text offset: within the marker maps to the fold's start.
    const std::pair<std::uint32_t, std::uint32_t> backward[] = {{0, 0}, {2, 2}, {3, 2}, {4, 2}, {5, 5}, {7, 7}, {99, 7}};
    for (auto [shown, text_offset] : backward) {
        EXPECT_EQ(from_elided_offset(segments, shown, 7), text_offset) << shown;
    }
}

// The options are {obscured, show_whitespace}. "hé!" is three characters in four bytes. Text
// offset 3, after "é", maps to 6, which is two dots of three bytes. Display offset 4 lies inside
// the second dot and maps back to byte 1, where "é" starts.
TEST(TextSubstitution, WhitespaceAndObscuredDisplay) {
    std::string storage;
    EXPECT_EQ(substitute_for_display("a b\tc", {false, true}, storage), "a\u00B7b\u2192c");
    EXPECT_EQ(to_display_offset("a b\tc", 4, {false, true}), 7u);  // after the tab: after the arrow
    EXPECT_EQ(substitute_for_display("h\u00E9!", {true, false}, storage), "\u2022\u2022\u2022");
    EXPECT_EQ(to_display_offset("h\u00E9!", 3, {true, false}), 6u);
    EXPECT_EQ(from_display_offset("h\u00E9!", 6, {true, false}), 3u);
    EXPECT_EQ(from_display_offset("h\u00E9!", 4, {true, false}), 1u);  // inside a dot: its start
    // Unchanged text comes back as a view of the input itself, with no copy into storage.
    EXPECT_EQ(substitute_for_display("plain", {}, storage).data(), std::string_view("plain").data());
}

// Folding is applied before obscuring. "abcdefg" with {2,5} folded becomes a, b, marker, f, g,
// which turns into five dots of three bytes each. Display offset 12 starts the fifth dot, which is
// "g" at text offset 6.
TEST(TextFieldDisplay, MapsOffsetsThroughFoldsAndSubstitution) {
    const FieldDisplay whitespace("a b\tc", {}, {false, true});
    EXPECT_EQ(whitespace.text(), "a\u00B7b\u2192c");
    EXPECT_EQ(whitespace.to_display(4), 7u);
    EXPECT_EQ(whitespace.to_text(7), 4u);

    const FieldDisplay folded_obscured("abcdefg", {{2, 5}}, {true, false});
    EXPECT_EQ(folded_obscured.text(), "\u2022\u2022\u2022\u2022\u2022");  // a, b, the fold, f, g
    EXPECT_EQ(folded_obscured.to_display(3), 9u);  // inside the fold: after its dot
    EXPECT_EQ(folded_obscured.to_text(7), 2u);     // inside the fold's dot: the fold's start
    EXPECT_EQ(folded_obscured.to_text(12), 6u);
}

// hit_test_position takes the field, the field's x and y origin, and the point. The second call
// moves the origin to x 10, and the click still lands 1.1 dots in, after "h". A point far beyond
// the text gives the end of the text.
TEST(TextFieldHitTest, ObscuredClickMapsToRealCharacterBoundary) {
    TextRenderer renderer;
    FieldDisplayInput field;
    field.text = "h\u00E9llo";  // "é" is two bytes
    field.obscured = true;
    field.width = 500.0f;
    const TextLayout dots = renderer.build_field_layout("\u2022\u2022\u2022\u2022\u2022", "Roboto", 400, 16, 500);
    const float dot = dots.width() / 5.0f;
    EXPECT_EQ(renderer.hit_test_position(field, 0, 0, dot * 2.1f, 4.0f), 3u);  // after "hé"
    EXPECT_EQ(renderer.hit_test_position(field, 10, 0, 10 + dot * 1.1f, 4.0f), 1u);
    EXPECT_EQ(renderer.hit_test_position(field, 0, 0, 1e4f, 1e4f), field.text.size());
}

// A click near the marker's left edge maps to the fold's start (2). A click near its right edge
// maps to the fold's end (5).
TEST(TextFieldHitTest, ClickOnFoldMarkerGoesToFoldStart) {
    TextRenderer renderer;
    FieldDisplayInput field;
    field.text = "abcdefg";
    field.folded_ranges = {{2, 5}};
    field.width = 500.0f;
    const float ab = renderer.build_field_layout("ab", "Roboto", 400, 16, 500).width();
    const float marker = renderer.build_field_layout("\u22EF", "Roboto", 400, 16, 500).width();
    EXPECT_EQ(renderer.hit_test_position(field, 0, 0, ab + marker * 0.3f, 4.0f), 2u);
    EXPECT_EQ(renderer.hit_test_position(field, 0, 0, ab + marker * 0.8f, 4.0f), 5u);
}

// The grid is {cols, rows} and the result is {row, col}. 17/8 gives column 2 and 33/16 gives row
// 2. Points outside clamp to the nearest edge cell, and an empty grid still answers {0,0}.
TEST(TextTerminal, HitCellClampsIntoTheGrid) {
    const TerminalGrid grid{80, 24};
    const MeasuredSize cell{8.0f, 16.0f};
    EXPECT_EQ(terminal_hit_cell(grid, cell, 17.0f, 33.0f), (TerminalCell{2, 2}));
    EXPECT_EQ(terminal_hit_cell(grid, cell, 1e6f, 1e6f), (TerminalCell{23, 79}));
    EXPECT_EQ(terminal_hit_cell(grid, cell, -50.0f, -1.0f), (TerminalCell{0, 0}));
    EXPECT_EQ(terminal_hit_cell({0, 0}, cell, 100.0f, 100.0f), (TerminalCell{0, 0}));
}

// The cell is one advance of "M" wide and one line tall, so four Ms span exactly four cells. A
// point at 3.5 widths and 1.5 heights falls in row 1, column 3.
TEST(TextTerminal, MonospaceCellIsTheAdvanceAndLineHeightOfM) {
    TextRenderer renderer;
    const MeasuredSize cell = renderer.monospace_cell_size("Hack Nerd Font Mono", 14.0f);
    const TextLayout run = renderer.build_field_layout("MMMM", "Hack Nerd Font Mono", 400, 14, unbounded_width);
    EXPECT_FLOAT_EQ(run.width(), cell.width * 4);
    EXPECT_FLOAT_EQ(run.height(), cell.height);
    EXPECT_EQ(renderer.terminal_hit_cell({10, 5}, "Hack Nerd Font Mono", 14.0f, cell.width * 3.5f, cell.height * 1.5f),
              (TerminalCell{1, 3}));
}
