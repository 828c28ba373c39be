// The tree side of shown layers that input needs: dismissal and modal blocking.
#include "engine_core/tree/tree.h"

namespace zal::core {

bool Tree::hits_layer_or_anchor(const std::pair<NodeId, OverlayMeta>& layer, geometry::Point at) const {
    if (hit_test_at(layer.first, {}, at)) return true;
    const auto& anchor = layer.second.anchor;
    if (!anchor || !contains(*anchor)) return false;
    const Node* anchor_node = get(*anchor);
    const geometry::Affine parent_to_window =
        anchor_node->parent ? composed_transform(*anchor_node->parent) : geometry::Affine{};
    return hit_test_at(*anchor, parent_to_window, at).has_value();
}

void Tree::dismiss_escapable_overlays() {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (it->second.dismissible) {
            pending_dismiss.push_back(it->first);
            return;
        }
    }
}

bool Tree::press_blocked_by_modal_overlay(geometry::Point at) const {
    for (const auto& layer : layers) {
        if (layer.second.modal && !hits_layer_or_anchor(layer, at)) return true;
    }
    return false;
}

bool Tree::place_anchored_layers() {
    // Anchored placement comes with showing layers; unanchored layers sit at their own insets.
    return false;
}

}  // namespace zal::core
