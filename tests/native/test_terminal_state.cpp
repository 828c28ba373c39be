/*
 * Checks the terminal grid model: resizing keeps overlapping cells where they were and clamps the
 * cursor and selection into the new size. A grid is never smaller than one column and one row. The
 * palette resolves default, indexed and direct colours. Screen text is encoded as UTF-8.
 */
#include <gtest/gtest.h>

#include "engine_core/kinds/terminal_state.h"

using namespace zal::core;

namespace {

// Fills the cells in row-major order with consecutive letters from 'a', so a 3x2 grid reads "abc"
// then "def".
TerminalState lettered(uint16_t cols, uint16_t rows) {
    TerminalState state = TerminalState::make(cols, rows);
    for (size_t i = 0; i < state.cells.size(); ++i) state.cells[i].ch = U'a' + char32_t(i);
    return state;
}

}  // namespace

TEST(TerminalState, ResizeKeepsTheOverlappingCellsInPlace) {
    TerminalState state = lettered(3, 2);  // "abc" / "def"
    state.resize_grid(2, 3);
    // Going to 2 columns and 3 rows keeps "ab" and "de" in their rows and adds a blank third row.
    EXPECT_EQ(state.screen_text(), "ab\nde\n  ");
    state.resize_grid(4, 1);
    EXPECT_EQ(state.screen_text(), "ab  ");
    EXPECT_EQ(state.cells.size(), 4u);
}

TEST(TerminalState, ResizeClampsCursorAndSelection) {
    TerminalState state = lettered(10, 10);
    state.cursor_col = 9;
    state.cursor_row = 8;
    state.selection_anchor = GridPoint{1, 9};
    state.selection_head = GridPoint{9, 0};
    state.resize_grid(4, 3);
    EXPECT_EQ(state.cursor_col, 3);
    EXPECT_EQ(state.cursor_row, 2);
    // GridPoint is {row, col} here: anchor {1,9} keeps row 1 and clamps column 9 to the last
    // column, 3.
    EXPECT_EQ(*state.selection_anchor, (GridPoint{1, 3}));
    EXPECT_EQ(*state.selection_head, (GridPoint{2, 0}));
}

TEST(TerminalState, GridIsNeverEmpty) {
    TerminalState state = TerminalState::make(0, 0);
    EXPECT_EQ(state.cols, 1);
    EXPECT_EQ(state.rows, 1);
    state.resize_grid(0, 5);
    EXPECT_EQ(state.cells.size(), 5u);
}

TEST(TerminalPalette, ResolvesIndexedColours) {
    const TerminalPalette palette = TerminalPalette::standard();
    EXPECT_EQ(palette.foreground_of(TerminalDefaultColor{}), palette.foreground);
    EXPECT_EQ(palette.background_of(TerminalDefaultColor{}), palette.background);
    EXPECT_EQ(palette.foreground_of(TerminalIndexedColor{9}), palette.ansi[9]);
    // 16 + 36*5 + 6*1 + 2: red level 255, green 95, blue 135.
    EXPECT_EQ(palette.foreground_of(TerminalIndexedColor{16 + 180 + 6 + 2}), Color::from_bytes(255, 95, 135, 255));
    // Index 255 is the last step of the standard 256-colour grey ramp.
    EXPECT_EQ(palette.background_of(TerminalIndexedColor{255}), Color::from_bytes(238, 238, 238, 255));
    const Color direct = Color::from_bytes(1, 2, 3, 255);
    EXPECT_EQ(palette.foreground_of(direct), direct);
}

TEST(TerminalState, ScreenTextEncodesUtf8) {
    TerminalState state = TerminalState::make(2, 1);
    state.cells[0].ch = U'é';
    state.cells[1].ch = U'😀';
    EXPECT_EQ(state.screen_text(), "é😀");
}
