// The state of `terminal` nodes: the cell grid the emulated screen is copied into, the
// palette its colours resolve against, the cursor and the selection.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine_core/support/color.h"

namespace zal::core {

// The palette's default foreground or background, depending on use.
struct TerminalDefaultColor {
    bool operator==(const TerminalDefaultColor&) const = default;
};
struct TerminalIndexedColor {
    uint8_t index = 0;
    bool operator==(const TerminalIndexedColor&) const = default;
};
using TerminalColor = std::variant<TerminalDefaultColor, TerminalIndexedColor, Color>;

struct TerminalCell {
    char32_t ch = U' ';
    TerminalColor foreground;
    TerminalColor background;
    bool bold = false, italic = false, underline = false, inverse = false, dim = false;
    bool operator==(const TerminalCell&) const = default;
};

struct TerminalPalette {
    std::array<Color, 16> ansi;
    Color foreground, background, cursor, selection;

    static TerminalPalette standard();
    Color foreground_of(const TerminalColor& color) const;
    Color background_of(const TerminalColor& color) const;
    bool operator==(const TerminalPalette&) const = default;
};

struct GridPoint {
    uint16_t row = 0;
    uint16_t col = 0;
    bool operator==(const GridPoint&) const = default;
};

// The family every terminal draws with.
inline constexpr const char* terminal_font_family = "Hack Nerd Font Mono";
inline constexpr float terminal_default_font_size = 14.0f;

struct TerminalState {
    std::vector<TerminalCell> cells;  // rows x cols, row-major
    std::string font_family = terminal_font_family;
    TerminalPalette palette = TerminalPalette::standard();
    float font_size = terminal_default_font_size;
    std::optional<GridPoint> selection_anchor;
    std::optional<GridPoint> selection_head;
    uint16_t cols = 1;
    uint16_t rows = 1;
    uint16_t cursor_col = 0;
    uint16_t cursor_row = 0;
    bool cursor_visible = true;

    // A blank grid of at least 1 x 1 cells.
    static TerminalState make(uint16_t cols, uint16_t rows, float font_size = terminal_default_font_size);
    // A blank grid of the new size keeping the overlapping cells; the cursor and the
    // selection are clamped into it.
    void resize_grid(uint16_t new_cols, uint16_t new_rows);
    // Every row's characters, rows joined with "\n".
    std::string screen_text() const;
};

struct TerminalKind {
    TerminalState terminal;
};

}  // namespace zal::core
