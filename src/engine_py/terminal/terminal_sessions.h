// The terminal sessions of one window, by node. A session outlives its node: the program
// runs, and its output is parsed, until the window itself is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nanobind/nanobind.h>

#include "engine_core/node_id.h"
#include "engine_core/tree/tree.h"
#include "engine_platform/event_loop_waker.h"
#include "engine_py/terminal/terminal_session.h"

namespace zal::py::terminal {

class TerminalSessions {
public:
    void add(core::NodeId node, std::unique_ptr<TerminalSession> session);
    TerminalSession* find(core::NodeId node) const;
    // Feeds every session's pending output into its node (the frame's terminal step).
    void drain_all(core::Tree& tree);
    // The event loop the reader threads wake, for sessions started now and later.
    void set_waker(std::optional<platform::EventLoopWaker> waker);

private:
    std::unordered_map<core::NodeId, std::unique_ptr<TerminalSession>> sessions_;
    std::optional<platform::EventLoopWaker> waker_;
};

// What `create` starts a terminal's session with (properties only it accepts).
struct SessionLaunch {
    nanobind::str shell;
    std::size_t scrollback_lines = 1000;
};

// A valid `scrollback_lines` (a non-negative int) as a count; one past any memory saturates.
std::size_t scrollback_count(PyObject* lines);

// Starts a session for `create`; raises OSError "failed to start terminal shell '{}': {}".
std::unique_ptr<TerminalSession> start_session(const SessionLaunch& launch, uint16_t cols, uint16_t rows);

}  // namespace zal::py::terminal
