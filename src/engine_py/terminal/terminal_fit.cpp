/*
 * Sizes a terminal's layout box as grid times measured cell. For example, 80 columns of 8.5-wide
 * cells give a 680-wide box.
 */
#include "engine_py/terminal/terminal_fit.h"

namespace zal::py::terminal_fit {

void fit_layout(core::layout::LayoutStyle& style, const core::TerminalState& terminal) {
    const auto cell = monospace_cell_size(terminal.font_family, terminal.font_size);
    if (!cell) return;
    using core::layout::Dimension;
    style.size = {Dimension::length(float(terminal.cols) * cell->width),
                  Dimension::length(float(terminal.rows) * cell->height)};
}

}  // namespace zal::py::terminal_fit
