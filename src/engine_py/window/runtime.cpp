/*
 * Draws a window's tree for the run loop and presents the renderer's retained frame to the OS
 * window. draw clears the tree's redraw flag. When nothing changed it re-presents the existing
 * frame; otherwise it lays out and renders a new frame first. present stores in surface_stale
 * whether the OS took the frame, so a failed present is retried on the next draw.
 */
#include "engine_py/window/runtime.h"

#include <algorithm>
#include "engine_py/events/headless.h"

namespace zal::py {

void WindowRuntime::draw(bool os_requested) {
    WindowState& window = state();
    render::WindowRenderer& renderer = window.frame_renderer();
    const int width = int(std::min<uint32_t>(window.handles.width, render::FrameBuffer::kMaxSide));
    const int height = int(std::min<uint32_t>(window.handles.height, render::FrameBuffer::kMaxSide));
    const bool fonts_changed = renderer.sync_fonts();
    const bool size_changed = !renderer.has_size(width, height);
    bool tree_changed = false;
    {
        auto tree = window.shared.tree.borrow_mut();
        tree_changed = tree->needs_redraw;
        // Cleared on every call, so one change causes one render.
        tree->needs_redraw = false;
    }
    if (!size_changed && !tree_changed && !fonts_changed) {
        // The retained frame is still right: the surface only needs it again.
        if (os_requested || surface_stale) present();
        return;
    }

    layout_window(window);
    bool rendered = false;
    {
        auto tree = window.shared.tree.borrow();
        rendered = renderer.render(*tree, window.root, width, height);
    }
    if (rendered) present();
}

void WindowRuntime::present() {
    const WindowState& window = state();
    if (!window.renderer) return;
    const render::FrameBuffer& frame = window.renderer->frame();
    surface_stale = !os_window->present({frame.data(), frame.width(), frame.height(), frame.stride()});
}

}  // namespace zal::py
