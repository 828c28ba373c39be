/*
 * Keeps one window's sessions by node and bridges their start to Python. The stored waker goes to
 * each session as it is added, and to all sessions when it changes, so every session has the
 * current one whichever comes first. start_session encodes the Python shell str for the OS,
 * spawns, and raises any failure as a Python error.
 */
#include "engine_py/terminal/terminal_sessions.h"

#include <algorithm>
#include <limits>

#include <nanobind/nanobind.h>

namespace nb = nanobind;

namespace zal::py::terminal {

void TerminalSessions::add(core::NodeId node, std::unique_ptr<TerminalSession> session) {
    session->set_waker(waker_);
    // Adding a session for a node that already has one replaces and destroys the old session.
    sessions_[node] = std::move(session);
}

TerminalSession* TerminalSessions::find(core::NodeId node) const {
    const auto found = sessions_.find(node);
    return found == sessions_.end() ? nullptr : found->second.get();
}

void TerminalSessions::drain_all(core::Tree& tree) {
    for (auto& [node, session] : sessions_) session->drain_into(tree, node);
}

void TerminalSessions::set_waker(std::optional<platform::EventLoopWaker> waker) {
    waker_ = std::move(waker);
    for (auto& [node, session] : sessions_) session->set_waker(waker_);
}

std::size_t scrollback_count(PyObject* lines) {
    const unsigned long long count = PyLong_AsUnsignedLongLong(lines);
    // A value beyond unsigned long long range sets an OverflowError. It is cleared and read as the
    // maximum count.
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return std::numeric_limits<std::size_t>::max();
    }
    return std::size_t(std::min<unsigned long long>(count, std::numeric_limits<std::size_t>::max()));
}

std::unique_ptr<TerminalSession> start_session(const SessionLaunch& launch, uint16_t cols, uint16_t rows) {
    // The path as the OS sees it: encoded as `os.fsencode` would, NUL bytes included.
    const nb::object encoded = nb::steal(PyUnicode_EncodeFSDefault(launch.shell.ptr()));
    if (!encoded.is_valid()) throw nb::python_error();
    const std::string_view shell(PyBytes_AS_STRING(encoded.ptr()), std::size_t(PyBytes_GET_SIZE(encoded.ptr())));
    auto started = TerminalSession::spawn(shell, cols, rows, launch.scrollback_lines);
    if (auto* session = std::get_if<std::unique_ptr<TerminalSession>>(&started)) return std::move(*session);
    const nb::object message = nb::steal(PyUnicode_FromFormat("failed to start terminal shell '%U': %s",
                                                              launch.shell.ptr(),
                                                              std::get<std::string>(started).c_str()));
    // If building the message itself fails, that Python error is left set and rethrown instead of
    // the OSError.
    if (message.is_valid()) PyErr_SetObject(PyExc_OSError, message.ptr());
    throw nb::python_error();
}

}  // namespace zal::py::terminal
