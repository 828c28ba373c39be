// A terminal node's session: the program on its pseudo-terminal and the emulated screen its
// output is parsed into, copied into the node's cell grid once per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine_core/terminal/screen_emulator.h"
#include "engine_core/tree/tree.h"
#include "engine_platform/event_loop_waker.h"
#include "engine_platform/terminal/pty_process.h"

namespace zal::py::terminal {

class TerminalSession {
public:
    // Starts `shell` on a `cols` x `rows` terminal with `scrollback_lines` of history; on
    // failure the reason's text.
    static std::variant<std::unique_ptr<TerminalSession>, std::string> spawn(std::string_view shell, uint16_t cols,
                                                                             uint16_t rows,
                                                                             std::size_t scrollback_lines);

    // Follows a new grid size of the node, then feeds the pending output to the screen and
    // copies it into the node. A freed node's output is still parsed.
    void drain_into(core::Tree& tree, core::NodeId node);
    // Copies the visible screen, its size and cursor into the node, if it is still a terminal.
    void sync_state(core::Tree& tree, core::NodeId node);
    // Moves the view `lines` into the history (negative: towards the live screen).
    void scroll_by(core::Tree& tree, core::NodeId node, int64_t lines);

    // Sends bytes to the program; dropped once it has gone.
    void write(std::string_view bytes) { process_->write(bytes); }
    bool application_cursor_keys() { return screen_.application_cursor_keys(); }
    void set_waker(std::optional<platform::EventLoopWaker> waker) { process_->set_waker(std::move(waker)); }

private:
    TerminalSession(std::unique_ptr<platform::terminal::PtyProcess> process, uint16_t cols, uint16_t rows,
                    std::size_t scrollback_lines);

    std::unique_ptr<platform::terminal::PtyProcess> process_;
    core::terminal::ScreenEmulator screen_;
    // Reused every frame: the taken output and the grid handed to the node (which hands
    // its previous grid back).
    std::string output_;
    std::vector<core::TerminalCell> cells_;
};

}  // namespace zal::py::terminal
