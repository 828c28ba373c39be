/*
 * Turns a window's pointer events into a terminal cell selection. The caller's `dragged` carries
 * the dragged terminal from one event to the next. Each press or move hit-tests the window point
 * to a terminal and one of its cells with the thread's text shaper, then writes the selection into
 * the tree under a mutable borrow.
 */
#include "engine_py/terminal/terminal_drag.h"

#include "engine_render/text/shaper.h"

namespace zal::py::terminal_drag {

namespace input = core::input;
using core::NodeId;

namespace {

struct CellHit {
    NodeId node;
    render::text::TerminalCell cell;
};

// The terminal under a window point and the cell there, clamped into its grid.
std::optional<CellHit> terminal_cell_at(const WindowState& window, core::geometry::Point at) {
    // This read borrow lasts until the function returns. Callers must not hold a tree borrow_mut
    // around the call; follow_pointer takes its borrow_mut only after the hit is returned.
    auto tree = window.shared.tree.borrow();
    const std::optional<core::Tree::Hit> hit = tree->hit_test_local(window.root, at);
    if (!hit) return std::nullopt;
    const auto* kind = std::get_if<core::TerminalKind>(&tree->get(hit->node)->kind);
    if (!kind) return std::nullopt;
    const core::TerminalState& terminal = kind->terminal;
    render::text::ShaperLease shaper;
    const render::text::TerminalCell cell =
        shaper->terminal_hit_cell({terminal.cols, terminal.rows}, terminal.font_family, terminal.font_size,
                                  float(hit->local.x), float(hit->local.y));
    return CellHit{hit->node, cell};
}

}  // namespace

void follow_pointer(WindowState& window, std::optional<NodeId>& dragged, const input::InputEvent& event) {
    if (const auto* press = std::get_if<input::PointerPressed>(&event)) {
        if (press->button != input::button::primary) return;
        // Any primary press ends the previous drag, even a press that lands on no terminal.
        dragged.reset();
        if (const auto hit = terminal_cell_at(window, {press->x, press->y})) {
            window.shared.tree.borrow_mut()->set_terminal_selection_start(hit->node, uint16_t(hit->cell.row),
                                                                          uint16_t(hit->cell.col));
            dragged = hit->node;
        }
    } else if (const auto* move = std::get_if<input::PointerMoved>(&event)) {
        if (!dragged) return;
        const auto hit = terminal_cell_at(window, {move->x, move->y});
        // A move over another node leaves the selection unchanged but keeps the drag, so coming
        // back over the same terminal extends it again.
        if (hit && hit->node == *dragged) {
            window.shared.tree.borrow_mut()->extend_terminal_selection(hit->node, uint16_t(hit->cell.row),
                                                                       uint16_t(hit->cell.col));
        }
    } else if (const auto* release = std::get_if<input::PointerReleased>(&event)) {
        if (release->button == input::button::primary) dragged.reset();
    }
}

}  // namespace zal::py::terminal_drag
