// Preparing and painting one window's frame.
#include "engine_render/window_renderer.h"

#include <algorithm>
#include <string>
#include <variant>

#include "engine_core/support/log.h"
#include "engine_render/cairo/cairo_tree_frame.h"

namespace zal::render {

namespace {

// The inverse of NodeId::bits, the text renderer's per-node key.
core::NodeId node_of(text::NodeKey key) {
    // For example, key 0x0000000500000003 yields {3, 5}: the low 32 bits become the first field
    // and the high 32 bits the second.
    return {static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}

}  // namespace

void WindowRenderer::prepare(const core::Tree& tree) {
    // Layouts of nodes gone from the tree are evicted. The second callback reports a terminal
    // node's current grid, or nullopt for absent and non-terminal nodes.
    frame_caches_.prepare(tree, backend_, geometry_);
    text_.evict_stale_layouts([&](text::NodeKey key) { return tree.contains(node_of(key)); },
                              [&](text::NodeKey key) -> std::optional<text::TerminalGrid> {
                                  const core::Node* node = tree.get(node_of(key));
                                  const auto* terminal = node ? std::get_if<core::TerminalKind>(&node->kind) : nullptr;
                                  if (!terminal) {
                                      return std::nullopt;
                                  }
                                  return text::TerminalGrid{terminal->terminal.cols, terminal->terminal.rows};
                              });
}

bool WindowRenderer::render(const core::Tree& tree, core::NodeId root, int width, int height) {
    // A negative side becomes 0, and one above kMaxSide is capped.
    width = std::clamp(width, 0, FrameBuffer::kMaxSide);
    height = std::clamp(height, 0, FrameBuffer::kMaxSide);
    if (!frame_.resize(width, height)) {
        core::log::warn("engine_render::window", "the window's frame buffer couldn't be allocated",
                        {{"width", std::to_string(width)}, {"height", std::to_string(height)}});
        return false;
    }
    // Caches are pruned only once the frame allocation has succeeded.
    prepare(tree);
    return render_tree_frame(backend_, frame_.view(), tree, root, std::nullopt, geometry_, text_);
}

}  // namespace zal::render
