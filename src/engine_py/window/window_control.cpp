/*
 * Carries out window control requests on the OS window while it is open; otherwise records them in
 * the window's handles for the window to open with. Before opening, maximize, minimize and
 * toggle_maximize set the stored flags and restore clears both. show_system_menu and close do
 * nothing until the window is open. The Python methods run each control after a thread check,
 * while the clipboard methods only release the GIL around the OS call.
 */
#include "engine_py/window/window_control.h"

#include <optional>
#include <string>

#include <nanobind/stl/optional.h>
#include <nanobind/stl/string.h>

#include "engine_platform/clipboard.h"

namespace nb = nanobind;

namespace zal::py::window_control {

void maximize(WindowState& window) {
    WindowHandles& handles = window.handles;
    if (handles.is_open()) {
        handles.os_window->maximize();
    } else {
        handles.maximized = true;
    }
}

void minimize(WindowState& window) {
    WindowHandles& handles = window.handles;
    if (handles.is_open()) {
        handles.os_window->minimize();
    } else {
        handles.minimized = true;
    }
}

void restore(WindowState& window) {
    WindowHandles& handles = window.handles;
    if (handles.is_open()) {
        handles.os_window->restore();
    } else {
        handles.maximized = false;
        handles.minimized = false;
    }
}

void toggle_maximize(WindowState& window) {
    WindowHandles& handles = window.handles;
    if (handles.is_open()) {
        handles.os_window->toggle_maximize();
    } else {
        // Before opening, toggling twice returns to the stored request.
        handles.maximized = !handles.maximized;
    }
}

void show_system_menu(WindowState& window, core::geometry::Point at) {
    if (window.handles.is_open()) window.handles.os_window->show_system_menu(at);
}

void close(WindowState& window) {
    const WindowHandles& handles = window.handles;
    // Closing needs both an open window and a running loop, and goes through the loop's waker with
    // the OS window's key.
    if (handles.is_open() && handles.waker) handles.waker->close_window(handles.os_window->key());
}

namespace {

// The clipboard methods touch no window state: any thread may call them, each with its own
// clipboard handle. The OS clipboard may wait on another program, so other Python threads
// run meanwhile.
std::optional<std::string> read_clipboard(PyWindow&) {
    nb::gil_scoped_release release;
    return platform::clipboard::read();
}

bool write_clipboard(PyWindow&, const std::string& text) {
    nb::gil_scoped_release release;
    return platform::clipboard::write(text);
}

// Turns a control on WindowState into a method; check() vets the window's state for this thread
// before the control runs.
template <void (*control)(WindowState&)>
void checked(PyWindow& self) {
    control(self.state.check());
}

}  // namespace

void bind(nb::class_<PyWindow>& window_class) {
    window_class.def("maximize", &checked<maximize>, "Maximizes the OS window, or opens it maximized.")
        .def("minimize", &checked<minimize>, "Minimizes the OS window, or opens it minimized.")
        .def("restore", &checked<restore>, "Un-minimizes, then un-maximizes; before opening, drops both requests.")
        .def("close", &checked<close>,
             "Asks the run loop to close the open window (close_requested first); nothing when not open.")
        .def("read_clipboard", &read_clipboard, "The clipboard's text, or None.")
        .def("write_clipboard", &write_clipboard, nb::arg("text"),
             "Puts text on the clipboard; whether that worked.");
}

}  // namespace zal::py::window_control
