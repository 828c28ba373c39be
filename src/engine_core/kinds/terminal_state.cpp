/*
 * Resolves terminal colours against a palette and keeps the row-major cell grid, cursor and
 * selection consistent with the grid's size. Both resize paths clamp the grid to at least one
 * column and one row, so the `cols - 1` and `rows - 1` clamps never wrap.
 */
#include "engine_core/kinds/terminal_state.h"

#include <algorithm>

#include "engine_core/support/utf8.h"

namespace zal::core {

namespace {

constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return Color::from_bytes(r, g, b, a); }

// Indexes 0–15 come from the palette, 16–231 from a 6×6×6 cube, and 232–255 are greys. For
// example, 196 gives cube 180, which is levels 5, 0 and 0, so (255, 0, 0). Index 255 gives grey
// 23·10+8 = 238.
Color indexed(const TerminalPalette& palette, uint8_t index) {
    if (index < 16) return palette.ansi[index];
    if (index < 232) {
        static constexpr uint8_t levels[] = {0, 95, 135, 175, 215, 255};
        const int cube = index - 16;
        return rgb(levels[cube / 36], levels[(cube / 6) % 6], levels[cube % 6]);
    }
    const uint8_t grey = uint8_t((index - 232) * 10 + 8);
    return rgb(grey, grey, grey);
}

}  // namespace

TerminalPalette TerminalPalette::standard() {
    // The fields in order are the sixteen ANSI colours, then the foreground, the background (fully
    // transparent), the cursor and the selection. The last two are partly transparent.
    return TerminalPalette{
        {rgb(28, 28, 33), rgb(222, 89, 89), rgb(140, 191, 102), rgb(217, 178, 89), rgb(102, 153, 230),
         rgb(191, 128, 217), rgb(102, 191, 204), rgb(204, 204, 209), rgb(102, 107, 117), rgb(242, 115, 115),
         rgb(166, 217, 128), rgb(242, 204, 115), rgb(140, 178, 242), rgb(217, 153, 242), rgb(140, 217, 230),
         rgb(242, 242, 247)},
        rgb(28, 27, 31),
        rgb(0, 0, 0, 0),
        rgb(28, 27, 31, 128),
        rgb(28, 27, 31, 77)};
}

Color TerminalPalette::foreground_of(const TerminalColor& color) const {
    // A default colour falls through to the palette's foreground here and to its background in
    // `background_of`.
    if (const auto* index = std::get_if<TerminalIndexedColor>(&color)) return indexed(*this, index->index);
    if (const auto* direct = std::get_if<Color>(&color)) return *direct;
    return foreground;
}

Color TerminalPalette::background_of(const TerminalColor& color) const {
    if (const auto* index = std::get_if<TerminalIndexedColor>(&color)) return indexed(*this, index->index);
    if (const auto* direct = std::get_if<Color>(&color)) return *direct;
    return background;
}

TerminalState TerminalState::make(uint16_t cols, uint16_t rows, float font_size) {
    TerminalState state;
    state.cols = std::max<uint16_t>(cols, 1);
    state.rows = std::max<uint16_t>(rows, 1);
    state.font_size = font_size;
    state.cells.assign(size_t(state.cols) * state.rows, TerminalCell{});
    return state;
}

void TerminalState::resize_grid(uint16_t new_cols, uint16_t new_rows) {
    new_cols = std::max<uint16_t>(new_cols, 1);
    new_rows = std::max<uint16_t>(new_rows, 1);
    std::vector<TerminalCell> grid(size_t(new_cols) * new_rows);
    // Only the overlapping top-left block is copied. Any cells the new size adds stay blank, with
    // the default cell values.
    const uint16_t keep_rows = std::min(rows, new_rows), keep_cols = std::min(cols, new_cols);
    for (size_t row = 0; row < keep_rows; ++row) {
        const auto from = cells.begin() + std::ptrdiff_t(row * cols);
        std::copy(from, from + keep_cols, grid.begin() + std::ptrdiff_t(row * new_cols));
    }
    cells = std::move(grid);
    cols = new_cols;
    rows = new_rows;
    cursor_col = std::min<uint16_t>(cursor_col, cols - 1);
    cursor_row = std::min<uint16_t>(cursor_row, rows - 1);
    // A selection never points outside the grid it selects from.
    for (auto* point : {&selection_anchor, &selection_head}) {
        if (*point) **point = {std::min<uint16_t>((*point)->row, rows - 1), std::min<uint16_t>((*point)->col, cols - 1)};
    }
}

std::string TerminalState::screen_text() const {
    std::string text;
    // Each cell takes at least one byte, plus one per row for the separators.
    text.reserve(cells.size() + rows);
    for (size_t row = 0; row < rows; ++row) {
        if (row) text += '\n';
        for (size_t col = 0; col < cols; ++col) utf8::append(text, cells[row * cols + col].ch);
    }
    return text;
}

}  // namespace zal::core
