/*
 * Joins a pseudo-terminal process to a screen emulator and copies the emulator into a terminal
 * node. Each frame, drain_into first follows a changed cols/rows on the node by resizing both
 * process and screen, then parses the new output. sync_state copies the visible cells, size and
 * cursor into the node. scroll_by moves the history view and resyncs.
 */
#include "engine_py/terminal/terminal_session.h"

#include <algorithm>
#include <limits>

namespace zal::py::terminal {

namespace {

core::TerminalState* terminal_of(core::Tree& tree, core::NodeId node) {
    const core::Node* record = tree.get(node);
    if (!record || !std::holds_alternative<core::TerminalKind>(record->kind)) return nullptr;
    return &std::get<core::TerminalKind>(tree.get_mut(node)->kind).terminal;
}

}  // namespace

std::variant<std::unique_ptr<TerminalSession>, std::string> TerminalSession::spawn(std::string_view shell,
                                                                                   uint16_t cols, uint16_t rows,
                                                                                   std::size_t scrollback_lines) {
    auto started = platform::terminal::PtyProcess::spawn(shell, cols, rows);
    if (auto* error = std::get_if<std::string>(&started)) return std::move(*error);
    auto& process = std::get<std::unique_ptr<platform::terminal::PtyProcess>>(started);
    return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(process), cols, rows, scrollback_lines));
}

TerminalSession::TerminalSession(std::unique_ptr<platform::terminal::PtyProcess> process, uint16_t cols,
                                 uint16_t rows, std::size_t scrollback_lines)
    : process_(std::move(process)),
      // The screen's answers (device attributes, cursor reports) are the program's input.
      screen_(rows, cols, scrollback_lines, [process = process_.get()](std::string_view reply) { process->write(reply); }) {}

void TerminalSession::drain_into(core::Tree& tree, core::NodeId node) {
    if (const core::Node* record = tree.get(node)) {
        if (const auto* kind = std::get_if<core::TerminalKind>(&record->kind)) {
            const core::TerminalState& terminal = kind->terminal;
            if (terminal.cols != screen_.cols() || terminal.rows != screen_.rows()) {
                process_->resize(terminal.cols, terminal.rows);
                screen_.resize(terminal.rows, terminal.cols);
                sync_state(tree, node);
            }
        }
    }
    // When no output arrived, the node was already synced by any resize above.
    process_->take_output(output_);
    if (output_.empty()) return;
    screen_.process(output_);
    sync_state(tree, node);
}

void TerminalSession::sync_state(core::Tree& tree, core::NodeId node) {
    core::TerminalState* terminal = terminal_of(tree, node);
    if (!terminal) return;
    screen_.read_visible(cells_);
    // The swap gives the node the new grid and takes back its old one as the buffer read_visible
    // fills next frame, so the two vectors are reused.
    std::swap(terminal->cells, cells_);
    terminal->cols = screen_.cols();
    terminal->rows = screen_.rows();
    // A view scrolled back shows the live cursor that many rows lower, or not at all.
    const core::GridPoint cursor = screen_.cursor();
    const std::size_t row = std::size_t(cursor.row) + screen_.scrollback_offset();
    // Example: with 24 rows, cursor row 20 and 5 rows scrolled back, row 25 is past the grid.
    // cursor_row clamps to 23 and cursor_visible is false. At offset 2, the cursor shows on row
    // 22.
    terminal->cursor_row = uint16_t(std::min<std::size_t>(row, terminal->rows - 1));
    terminal->cursor_col = cursor.col;
    terminal->cursor_visible = !screen_.cursor_hidden() && row < terminal->rows;
}

void TerminalSession::scroll_by(core::Tree& tree, core::NodeId node, int64_t lines) {
    const auto current = int64_t(std::min<std::size_t>(screen_.scrollback_offset(), std::numeric_limits<int64_t>::max()));
    int64_t offset;
    // A sum above the int64_t maximum saturates instead of overflowing, and a negative sum stops
    // at 0, the live screen.
    if (lines > 0 && current > std::numeric_limits<int64_t>::max() - lines) {
        offset = std::numeric_limits<int64_t>::max();
    } else {
        offset = std::max<int64_t>(current + lines, 0);
    }
    screen_.set_scrollback_offset(std::size_t(offset));
    sync_state(tree, node);
}

}  // namespace zal::py::terminal
