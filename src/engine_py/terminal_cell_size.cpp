// The terminal font's cell size, asked of the text shaper.
#include "engine_py/terminal_fit.h"

namespace zal::py::terminal_fit {

// The text shaper is not linked into this module yet, and a guessed cell would lay terminals
// out wrong, so no size is known.
std::optional<CellSize> monospace_cell_size(std::string_view, float) { return std::nullopt; }

}  // namespace zal::py::terminal_fit
