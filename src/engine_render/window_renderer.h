// A window's renderer: the backend, its caches, the text engine and the retained frame
// the tree is painted into. One per window, shared by the run loop and offscreen
// snapshots, so both render exactly the same way.
#pragma once

#include "engine_core/node_id.h"
#include "engine_core/tree/tree.h"
#include "engine_render/cairo/cairo_frame_caches.h"
#include "engine_render/cairo/cairo_renderer.h"
#include "engine_render/frame_buffer.h"
#include "engine_render/scene/geometry_cache.h"
#include "engine_render/text/text_renderer.h"

namespace zal::render {

class WindowRenderer {
public:
    // Picks up fonts registered since the last call; true when any arrived, after which
    // every layout is stale and the window must be laid out and painted again.
    bool sync_fonts() { return text_.sync_registered_fonts(); }

    // Whether the retained frame already has this size.
    bool has_size(int width, int height) const { return frame_.width() == width && frame_.height() == height; }

    // Prunes the caches of nodes that are gone and paints a full frame of the laid-out
    // tree into the retained frame, resized to width × height first (sides are clamped to
    // what a frame can hold). False when the frame couldn't be allocated or the backend
    // failed (both logged).
    bool render(const core::Tree& tree, core::NodeId root, int width, int height);

    const FrameBuffer& frame() const { return frame_; }
    text::TextRenderer& text() { return text_; }

private:
    void prepare(const core::Tree& tree);

    CairoRenderer backend_;
    CairoFrameCaches frame_caches_;
    GeometryCache geometry_;
    text::TextRenderer text_;
    FrameBuffer frame_;
};

}  // namespace zal::render
