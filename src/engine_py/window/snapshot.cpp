// Window.snapshot: lays the window out and renders it with the window's own renderer,
// the one the run loop presents from.
#include "engine_py/window/snapshot.h"

#include <Python.h>

#include <stdexcept>

#include "engine_py/events/headless.h"

namespace nb = nanobind;

namespace zal::py {

namespace {

nb::tuple snapshot(PyWindow& self) {
    WindowState& window = self.state.check();
    render::WindowRenderer& renderer = window.frame_renderer();
    renderer.sync_fonts();
    layout_window(window);
    bool rendered = false;
    {
        auto tree = window.shared.tree.borrow();
        rendered = renderer.render(*tree, window.root,
                                   int(std::min<uint32_t>(window.handles.width, render::FrameBuffer::kMaxSide)),
                                   int(std::min<uint32_t>(window.handles.height, render::FrameBuffer::kMaxSide)));
    }
    if (!rendered) {
        throw std::runtime_error("snapshot: the window's frame couldn't be rendered (logged)");
    }
    const render::FrameBuffer& frame = renderer.frame();
    // Converted straight into the bytes object: a frame is copied once.
    nb::object bytes = nb::steal(PyBytes_FromStringAndSize(nullptr, Py_ssize_t(frame.rgba_size())));
    if (!bytes.is_valid()) {
        throw nb::python_error();
    }
    frame.write_rgba_straight(reinterpret_cast<std::uint8_t*>(PyBytes_AsString(bytes.ptr())));
    return nb::make_tuple(frame.width(), frame.height(), bytes);
}

}  // namespace

void bind_window_snapshot(nb::class_<PyWindow>& window_class) {
    window_class.def("snapshot", &snapshot,
                     "Lays the window out at its size and renders a full frame offscreen: "
                     "(width, height, bytes) of straight-alpha RGBA pixels, rows top to bottom.");
}

}  // namespace zal::py
