/*
 * Draws an open window. draw uses the tree's needs_redraw flag and the clamped size to choose
 * between laying out and repainting the retained frame buffer, and handing the surface the frame
 * it already has. present passes the buffer to the OS window and records whether the surface still
 * needs it.
 */
#include "engine_py/window_runtime.h"

#include "engine_core/log.h"
#include "engine_py/window_input.h"
#include "engine_render/cairo/cairo_tree_frame.h"

namespace zal::py {

namespace {
constexpr const char* log_target = "engine_py::app";
}

void WindowRuntime::draw(bool os_requested) {
    WindowState& window = state();
    // Each side is clamped to the frame buffer's largest side, so a larger window is compared and
    // painted at that clamp.
    const int width = int(std::min<uint32_t>(window.width, render::FrameBuffer::kMaxSide));
    const int height = int(std::min<uint32_t>(window.height, render::FrameBuffer::kMaxSide));
    const bool size_changed = width != frame.width() || height != frame.height();
    bool tree_changed = false;
    {
        auto tree = window.shared.tree.borrow_mut();
        // The flag is read and cleared under one mutable borrow, so one tree change leads to one
        // repaint.
        tree_changed = tree->needs_redraw;
        tree->needs_redraw = false;
    }
    if (!size_changed && !tree_changed) {
        // The retained frame is still right: the surface only needs it again.
        if (os_requested || surface_stale) present();
        return;
    }

    layout_window(window);
    if (size_changed && !frame.resize(width, height)) {
        core::log::warn(log_target, "the window's frame buffer couldn't be allocated",
                        {{"width", std::to_string(width)}, {"height", std::to_string(height)}});
        return;
    }
    {
        auto tree = window.shared.tree.borrow();
        render::render_tree_frame(*renderer, frame.view(), *tree, window.root, std::nullopt, geometry);
    }
    present();
}

void WindowRuntime::present() {
    // A failed present marks the surface stale, so the next draw presents again even when nothing
    // changed.
    surface_stale = !os_window->present({frame.data(), frame.width(), frame.height(), frame.stride()});
}

}  // namespace zal::py
