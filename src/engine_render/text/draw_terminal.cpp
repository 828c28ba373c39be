// Drawing `terminal` nodes: merged cell backgrounds, the selection, text runs with their
// attributes, and the cursor.
#include <algorithm>
#include <utility>

#include "engine_core/support/utf8.h"
#include "engine_render/text/text_renderer.h"

namespace zal::render::text {

namespace {

// Italic terminal text leans 20 degrees: x' = x − tan(20°)·y.
constexpr core::geometry::Affine terminal_italic = core::geometry::Affine::skew_x(-0.36397023426620234);
// Factor applied to the foreground alpha of dim cells.
constexpr float dim_alpha = 0.6f;

// An all-zero colour means nothing to draw: backgrounds and text runs in it are skipped.
bool all_zero(const Color& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f; }

// Inverse cells fill their background with their foreground colour.
Color cell_background(const core::TerminalPalette& palette, const core::TerminalCell& cell) {
    return cell.inverse ? palette.foreground_of(cell.foreground) : palette.background_of(cell.background);
}

Color cell_foreground(const core::TerminalPalette& palette, const core::TerminalCell& cell) {
    Color color = palette.foreground_of(cell.foreground);
    if (cell.inverse) {
        // Inverse text takes the background colour. An all-zero background would make it
        // invisible, so it becomes opaque black instead.
        color = palette.background_of(cell.background);
        if (all_zero(color)) {
            color = Color::opaque_black();
        }
    }
    // Dimming is applied after the inverse swap, so inverse text is dimmed too.
    if (cell.dim) {
        color.a *= dim_alpha;
    }
    return color;
}

// NUL counts as blank because empty cells hold 0.
bool is_space(char32_t ch) { return ch == U' ' || ch == U'\t' || ch == 0 || ch == U'\u00A0' || ch == U'\u3000'; }

}  // namespace

void TextRenderer::draw_terminal(Canvas& canvas, const core::TerminalState& terminal, const Brush& brush,
                                 bool focused, NodeKey node) {
    const std::size_t cols = terminal.cols;
    const std::size_t rows = terminal.rows;
    // A cell vector shorter than cols × rows draws nothing at all.
    if (cols == 0 || rows == 0 || terminal.cells.size() < cols * rows) {
        return;
    }
    // All cells share one monospace size, so cell (row, col) starts at (cw·col, ch·row) from the
    // origin.
    const MeasuredSize cell = monospace_cell_size(terminal.font_family, terminal.font_size);
    const double cw = cell.width;
    const double ch = cell.height;
    const double ox = brush.origin_x;
    const double oy = brush.origin_y;
    const core::TerminalPalette& palette = terminal.palette;

    for (std::size_t row = 0; row < rows; ++row) {
        const core::TerminalCell* cells = &terminal.cells[row * cols];
        // Adjacent cells with equal backgrounds merge into one fill. Four matching cells from
        // column 0 give a single rect 4·cw wide.
        for (std::size_t start = 0; start < cols;) {
            const Color color = cell_background(palette, cells[start]);
            std::size_t end = start + 1;
            while (end < cols && cell_background(palette, cells[end]) == color) {
                ++end;
            }
            if (!all_zero(color)) {
                fill_rect(canvas, ox + cw * double(start), oy + ch * double(row), cw * double(end - start), ch, color);
            }
            start = end;
        }
    }

    if (terminal.selection_anchor && terminal.selection_head && *terminal.selection_anchor != *terminal.selection_head) {
        core::GridPoint from = *terminal.selection_anchor;
        core::GridPoint to = *terminal.selection_head;
        // Anchor and head are ordered by (row, col), so a selection dragged backwards draws the
        // same way.
        if (std::pair(to.row, to.col) < std::pair(from.row, from.col)) {
            std::swap(from, to);
        }
        for (std::size_t row = from.row; row <= to.row && row < rows; ++row) {
            const std::size_t first = row == from.row ? from.col : 0;
            // The end column is exclusive and clamped to the grid width. Rows between the first
            // and last are filled across all columns.
            const std::size_t last = row == to.row ? std::min<std::size_t>(to.col, cols) : cols;
            if (last > first) {
                fill_rect(canvas, ox + cw * double(first), oy + ch * double(row), cw * double(last - first), ch,
                          palette.selection);
            }
        }
    }

    // Text is drawn after backgrounds and selection so it stays visible on top of them.
    for (std::size_t row = 0; row < rows; ++row) {
        draw_terminal_row_text(canvas, terminal, brush, cell, static_cast<std::uint16_t>(row), node);
    }

    // The cursor is a solid cell-sized block drawn last, over the text, and only when focused and
    // inside the grid.
    if (focused && terminal.cursor_visible && terminal.cursor_row < rows && terminal.cursor_col < cols) {
        fill_rect(canvas, ox + cw * terminal.cursor_col, oy + ch * terminal.cursor_row, cw, ch, palette.cursor);
    }
}

void TextRenderer::draw_terminal_row_text(Canvas& canvas, const core::TerminalState& terminal, const Brush& brush,
                                          MeasuredSize cell, std::uint16_t row, NodeKey node) {
    const std::size_t cols = terminal.cols;
    // There are no size checks here; draw_terminal checks the cell count before calling.
    const core::TerminalCell* cells = &terminal.cells[std::size_t(row) * cols];
    const double cw = cell.width;
    const double ch = cell.height;
    for (std::size_t start = 0; start < cols;) {
        const core::TerminalCell& first = cells[start];
        const Color color = cell_foreground(terminal.palette, first);
        std::size_t end = start + 1;
        // A run ends where bold, italic, underline or the resolved foreground colour changes. The
        // background is not compared because it was already drawn separately.
        while (end < cols && cells[end].bold == first.bold && cells[end].italic == first.italic &&
               cells[end].underline == first.underline && cell_foreground(terminal.palette, cells[end]) == color) {
            ++end;
        }
        run_text_.clear();
        bool blank = true;
        for (std::size_t c = start; c < end; ++c) {
            // NUL cells are written as spaces, so each cell adds one code point to the run text.
            core::utf8::append(run_text_, cells[c].ch != 0 ? cells[c].ch : U' ');
            blank = blank && is_space(cells[c].ch);
        }
        // Runs that are all blank or in an all-zero colour draw neither glyphs nor underline.
        if (!all_zero(color) && !blank) {
            const double x = brush.origin_x + cw * double(start);
            const double y = brush.origin_y + ch * double(row);
            const TextLayout& layout =
                terminal_run_layout(node, row, static_cast<std::uint32_t>(start), run_text_, terminal.font_family,
                                    first.bold ? 700.0f : 400.0f, terminal.font_size);
            glyphs_.draw(canvas, fonts_, layout, 0, layout.lines.size(),
                         {x, y, color, first.italic ? std::optional(terminal_italic) : std::nullopt});
            if (first.underline) {
                // The underline sits at 85% of the cell height and is 6% of the height thick, at
                // least 1 unit. With ch = 20 it sits at y + 17 and is 1.2 units thick.
                fill_rect(canvas, x, y + 0.85 * ch, cw * double(end - start), std::max(0.06 * ch, 1.0), color);
            }
        }
        start = end;
    }
}

}  // namespace zal::render::text
