// Fits a terminal node's layout box to its grid: `cols` x `rows` cells of the terminal font.
#pragma once

#include <optional>
#include <string_view>

#include "engine_core/layout/style.h"
#include "engine_core/kinds/terminal_state.h"

namespace zal::py::terminal_fit {

struct CellSize {
    float width = 0.0f;
    float height = 0.0f;
};

// The monospace cell of `family` at `size` as the text shaper measures it (the laid-out "M"
// at weight 400); nothing while no shaper can answer.
std::optional<CellSize> monospace_cell_size(std::string_view family, float size);

// Writes the grid's box into `style` as fixed lengths; leaves it alone without a cell size.
void fit_layout(core::layout::LayoutStyle& style, const core::TerminalState& terminal);

}  // namespace zal::py::terminal_fit
