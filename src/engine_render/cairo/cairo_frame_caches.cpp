// Pruning outlines and image copies, and the oversized-image warning.
#include "engine_render/cairo/cairo_frame_caches.h"

#include <string>
#include <variant>

#include "engine_core/kinds/image_state.h"
#include "engine_core/support/log.h"

namespace zal::render {

// Rebuilds the set of image identities still shown before pruning both caches, so it should run
// before drawing a frame that might look up a pruned entry.
void CairoFrameCaches::prepare(const core::Tree& tree, CairoRenderer& renderer, GeometryCache& geometry) {
    // The set is cleared, not replaced, so its storage is reused from frame to frame.
    live_images_.clear();
    tree.for_each_node([&](const core::Node& node) {
        const auto* image = std::get_if<core::ImageKind>(&node.kind);
        if (!image || !image->image.pixels) {
            return;
        }
        const core::ImageState& state = image->image;
        const std::uint64_t identity = state.pixels->id;
        // An oversized image is never added to the live set, so any copy of it is dropped by the
        // retain call below.
        if (state.pixel_width > core::max_texture_side || state.pixel_height > core::max_texture_side) {
            // insert reports true only the first time an identity is seen, which limits the
            // warning to one per pixel buffer; this set is never emptied here.
            if (warned_oversized_.insert(identity).second) {
                core::log::warn("engine_render::image_cache",
                                "an image is larger than the GPU's textures can be; not drawn",
                                {{"width", std::to_string(state.pixel_width)},
                                 {"height", std::to_string(state.pixel_height)},
                                 {"max", std::to_string(core::max_texture_side)}});
            }
            return;
        }
        live_images_.insert(identity);
    });
    // Drops converted copies of pixel buffers that no image node currently shows.
    renderer.images().retain([&](std::uint64_t identity) { return live_images_.contains(identity); });
    // Outlines are keyed by node, so they are kept only while their node is still in the tree.
    geometry.retain([&](core::NodeId id) { return tree.contains(id); });
}

}  // namespace zal::render
