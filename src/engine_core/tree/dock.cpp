// The one tree operation docking needs: a zone's container shows the zone's active panel and
// none of its other panels.
#include "engine_core/dock.h"
#include "engine_core/tree/tree.h"

namespace zal::core {

void Tree::apply_active_tab(NodeId container, const DockZone& zone) {
    needs_redraw = true;
    if (zone.panels.empty()) return;
    const std::optional<NodeId> active =
        zone.active < zone.panels.size() ? std::optional(zone.panels[zone.active]) : std::nullopt;
    const bool container_exists = contains(container);
    for (const NodeId panel : zone.panels) {
        if (panel == active || !container_exists) continue;
        const Node* record = get(panel);
        if (!record || record->parent != container) continue;
        // Hidden panels keep their state but lose hover, focus and press silently.
        unlink(container, panel);
        forget_interaction_in(panel);
    }
    if (!active || !container_exists) return;
    const Node* shown = get(*active);
    if (!shown || shown->parent == container) return;
    // A hidden panel may have been given the container's subtree since it was docked: it would
    // become its own ancestor, so it stays off the tree.
    if (is_ancestor_or_self(*active, container)) return;
    add_child(container, *active);
}

}  // namespace zal::core
