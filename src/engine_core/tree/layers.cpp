// Shown layers: lifting nodes above the root's content and taking them down, their placement
// against anchors after layout, and what input asks of them (dismissal, modal blocking).
#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {

bool Tree::show_layer(NodeId root, NodeId layer, OverlayMeta meta) {
    if (!contains(root) || !contains(layer) || is_ancestor_or_self(layer, root)) return false;
    needs_redraw = true;
    std::erase_if(layers, [layer](const auto& entry) { return entry.first == layer; });
    if (const auto parent = get(layer)->parent) unlink(*parent, layer);
    // Written only when it differs: rewriting it would lay the layer's subtree out afresh.
    if (get(layer)->layout_style.position != layout::Position::absolute) {
        layout::LayoutStyle style = get(layer)->layout_style;
        style.position = layout::Position::absolute;
        set_layout_style(layer, std::move(style));
    }
    attach_at(root, get(root)->children.size(), layer);
    layers.emplace_back(layer, meta);
    return true;
}

std::optional<OverlayMeta> Tree::hide_layer(NodeId layer) {
    const auto entry = std::find_if(layers.begin(), layers.end(), [layer](const auto& e) { return e.first == layer; });
    if (entry == layers.end()) return std::nullopt;
    const OverlayMeta meta = entry->second;
    layers.erase(entry);
    detach_collectible(layer);
    return meta;
}

bool Tree::place_anchored_layers(NodeId root) {
    const Node* top = get(root);
    if (!top) return false;
    const double window_width = top->layout.rounded.width, window_height = top->layout.rounded.height;
    bool moved = false;
    for (auto& [layer, meta] : layers) {
        const Node* node = get(layer);
        if (!meta.anchor || !node || node->parent != root) continue;
        // A destroyed anchor, or one taken out of the window, leaves the layer where it was.
        const Node* anchor = get(*meta.anchor);
        if (!anchor || root_of(*meta.anchor) != root) continue;
        // Only the translation of the anchor's transform counts: a rotated or scaled anchor is
        // placed against as its translated box.
        const geometry::Point origin = absolute_position(*meta.anchor);
        const layout::LayoutBox& anchor_box = anchor->layout.rounded;
        const layout::LayoutBox& layer_box = node->layout.rounded;
        const LayerSpot spot = place_layer({origin.x, origin.y, origin.x + anchor_box.width, origin.y + anchor_box.height},
                                           layer_box.width, layer_box.height, window_width, window_height,
                                           meta.placement);
        meta.resolved_placement = spot.side;
        const layout::Edges<layout::Dimension> inset{layout::Dimension::length(float(spot.at.x)),
                                                     layout::Dimension::automatic(),
                                                     layout::Dimension::length(float(spot.at.y)),
                                                     layout::Dimension::automatic()};
        if (node->layout_style.inset == inset) continue;
        layout::LayoutStyle style = node->layout_style;
        style.inset = inset;
        set_layout_style(layer, std::move(style));
        moved = true;
    }
    return moved;
}

bool Tree::hits_layer_or_anchor(const std::pair<NodeId, OverlayMeta>& layer, geometry::Point at) const {
    if (hit_test_at(layer.first, {}, at)) return true;
    const auto& anchor = layer.second.anchor;
    // An anchor outside the layer's tree has no place on screen to be pressed at.
    if (!anchor || !contains(*anchor) || root_of(*anchor) != root_of(layer.first)) return false;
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
    // The topmost modal layer blocks what lies beneath it; the layers above it (a menu opened
    // from a dialog, a dialog over a dialog) stay within reach.
    const auto modal =
        std::find_if(layers.rbegin(), layers.rend(), [](const auto& layer) { return layer.second.modal; });
    if (modal == layers.rend()) return false;
    for (auto it = layers.rbegin(); it != std::next(modal); ++it) {
        if (hits_layer_or_anchor(*it, at)) return false;
    }
    return true;
}

}  // namespace zal::core
