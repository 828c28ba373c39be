// The terminal font's cell size, asked of the thread's text shaper.
#include "engine_py/terminal/terminal_fit.h"
#include "engine_render/text/shaper.h"

namespace zal::py::terminal_fit {

std::optional<CellSize> monospace_cell_size(std::string_view family, float size) {
    render::text::ShaperLease shaper;
    const render::text::MeasuredSize cell = shaper->monospace_cell_size(family, size);
    return CellSize{cell.width, cell.height};
}

}  // namespace zal::py::terminal_fit
