// Docking operations on a window's dock state and tree: zone registration, docking, switching
// and undocking panels, and the steps of a panel drag.
#include "engine_core/dock.h"

#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {

// Linear search of the five words; the array index is the enum value, so the words must stay in
// DockSide's declaration order.
std::optional<DockSide> parse_dock_side(std::string_view text) {
    for (size_t code = 0; code < dock_side_count; ++code) {
        if (dock_side_words[code] == text) return DockSide(code);
    }
    return std::nullopt;
}

// The position of the first match, used both as a membership test and as the value stored in
// `active`.
std::optional<size_t> DockZone::position_of(NodeId panel) const {
    const auto found = std::find(panels.begin(), panels.end(), panel);
    if (found == panels.end()) return std::nullopt;
    return size_t(found - panels.begin());
}

std::optional<NodeId> DockState::container_for(DockSide side) const {
    for (const auto& [entry_side, container] : zone_containers) {
        if (entry_side == side) return container;
    }
    return std::nullopt;
}

// Only sides in zone_containers are searched, in registration order.
std::optional<DockSide> DockState::zone_of(NodeId panel) const {
    for (const auto& [side, container] : zone_containers) {
        const DockZone* zone = layout.zone(side);
        if (zone && zone->position_of(panel)) return side;
    }
    return std::nullopt;
}

// True when the panel is the container itself or one of its ancestors; a side with no container
// gives false.
bool DockState::would_contain_own_container(const Tree& tree, NodeId panel, DockSide side) const {
    const std::optional<NodeId> container = container_for(side);
    return container && tree.is_ancestor_or_self(panel, *container);
}

std::vector<NodeId> DockState::add_dock_zone(Tree& tree, DockSide side, NodeId container, double size) {
    std::vector<NodeId> released;
    if (const DockZone* old = layout.zone(side)) {
        for (const NodeId panel : old->panels) {
            const Node* record = tree.get(panel);
            if (!record) continue;
            // No longer docked: as with an undock, its drag ends.
            if (drag && drag->panel == panel) drag.reset();
            // A panel that still has a parent is left where it is; a parentless one, unreachable
            // once the zone is replaced, is made collectible and returned.
            if (record->parent) continue;
            tree.detach_collectible(panel);
            released.push_back(panel);
        }
    }
    // The new zone starts empty with active 0; size is only stored.
    DockZone zone;
    zone.size = size;
    layout.set_zone(side, std::move(zone));
    // A side registered again gets its new container in place, keeping its position in
    // zone_containers.
    const auto entry = std::find_if(zone_containers.begin(), zone_containers.end(),
                                    [side](const auto& e) { return e.first == side; });
    if (entry != zone_containers.end()) {
        entry->second = container;
    } else {
        zone_containers.emplace_back(side, container);
    }
    return released;
}

void DockState::take_out_of_zone(Tree& tree, NodeId panel, DockSide side) {
    const std::optional<NodeId> container = container_for(side);
    DockZone* zone = layout.zone(side);
    if (!zone) return;
    const std::optional<size_t> at = zone->position_of(panel);
    if (!at) return;
    zone->panels.erase_at(*at);
    const size_t count = zone->panels.size();
    // Example: panels [A, B, C] with active 2 (C). Removing A (0 < 2) gives active 1, still C.
    // Removing C itself leaves count 2 and active 2 >= 2, so active becomes 1 (B). Removing B at
    // active 1 keeps 1, so C, which moved into its place, is shown.
    if (*at < zone->active) {
        --zone->active;  // the same panel stays shown
    } else if (zone->active >= count) {
        zone->active = count == 0 ? 0 : count - 1;
    }
    // Without a container only the list changes; the tree is left alone.
    if (!container) return;
    const Node* record = tree.get(panel);
    // Detaches only when the panel is currently a child of this container; an emptied zone skips
    // apply_active_tab.
    if (record && tree.contains(*container) && record->parent == *container) tree.detach(panel);
    if (count > 0) tree.apply_active_tab(*container, *zone);
}

void DockState::move_panel(Tree& tree, NodeId panel, DockSide side) {
    // Taking the panel out of its other zone first keeps it listed in at most one zone; a panel
    // already listed in `side` is left as it is.
    if (const std::optional<DockSide> listed = zone_of(panel)) {
        if (*listed == side) return;
        take_out_of_zone(tree, panel, *listed);
    }
    const std::optional<NodeId> container = container_for(side);
    DockZone* zone = layout.zone(side);
    if (!container || !zone) return;
    const std::optional<size_t> at = zone->position_of(panel);
    // An already listed panel is only shown; otherwise it is appended and becomes the shown panel.
    if (at) {
        zone->active = *at;
    } else {
        zone->panels.push_back(panel);
        zone->active = zone->panels.size() - 1;
    }
    tree.apply_active_tab(*container, *zone);
    // A panel the container could not take (it was destroyed) is docked all the same, and
    // docked panels live on while no handle names them.
    if (tree.is_collectible(panel)) tree.get_mut(panel)->collectible = false;
}

std::optional<DockRefusal> DockState::dock_panel(Tree& tree, DockSide side, NodeId panel) {
    // Freed panels are dropped first so zone positions refer to live nodes; refusals are then
    // checked in the order no_zone, cycle, window_root.
    forget_freed(tree);
    const std::optional<NodeId> container = container_for(side);
    DockZone* zone = layout.zone(side);
    if (!container || !zone) return DockRefusal::no_zone;
    if (would_contain_own_container(tree, panel, side)) return DockRefusal::cycle;
    const Node* record = tree.get(panel);
    if (record && std::holds_alternative<ContainerKind>(record->kind)) return DockRefusal::window_root;

    const std::optional<DockSide> listed = zone_of(panel);
    // Already in this zone: only make it the shown panel; position_of cannot fail because zone_of
    // found it here.
    if (listed == side) {
        zone->active = *zone->position_of(panel);
        tree.apply_active_tab(*container, *zone);
        return std::nullopt;
    }
    // A panel docked nowhere but attached elsewhere is detached first; one docked in another zone
    // is taken out of it by move_panel.
    if (!listed && record && record->parent) tree.detach(panel);
    move_panel(tree, panel, side);
    return std::nullopt;
}

std::optional<DockRefusal> DockState::set_active_panel(Tree& tree, DockSide side, size_t index) {
    forget_freed(tree);
    const std::optional<NodeId> container = container_for(side);
    DockZone* zone = layout.zone(side);
    if (!container || !zone) return DockRefusal::no_zone;
    // index is a position in the zone's list after freed panels are dropped.
    if (index >= zone->panels.size()) return DockRefusal::index_out_of_range;
    zone->active = index;
    tree.apply_active_tab(*container, *zone);
    return std::nullopt;
}

std::optional<DockRefusal> DockState::undock_panel(Tree& tree, NodeId panel) {
    forget_freed(tree);
    const std::optional<DockSide> side = zone_of(panel);
    if (!side) return DockRefusal::not_docked;
    // A drag of the panel ends before it leaves its zone; it is then taken off the tree,
    // collectible.
    if (drag && drag->panel == panel) drag.reset();
    take_out_of_zone(tree, panel, *side);
    tree.detach_collectible(panel);
    return std::nullopt;
}

bool DockState::start_drag(Tree& tree, NodeId panel) {
    forget_freed(tree);
    if (!zone_of(panel)) return false;
    // Replaces any drag in progress. With no zone reported yet, the first drag_moved reports
    // whatever zone is under the pointer, and nothing while it is over no zone.
    drag = DockDrag{panel, std::nullopt};
    return true;
}

void DockState::forget_freed(Tree& tree) {
    // Allocates only when something was freed: this runs at every pointer move of a drag.
    std::vector<std::pair<DockSide, NodeId>> freed;
    for (const auto& [side, container] : zone_containers) {
        const DockZone* zone = layout.zone(side);
        if (!zone) continue;
        for (const NodeId panel : zone->panels) {
            if (!tree.contains(panel)) freed.emplace_back(side, panel);
        }
    }
    for (const auto& [side, panel] : freed) take_out_of_zone(tree, panel, side);
    // A drag of a freed panel is dropped as well.
    if (drag && !tree.contains(drag->panel)) drag.reset();
}

std::optional<DockSide> DockState::zone_at(const Tree& tree, NodeId root, geometry::Point at) const {
    const std::optional<NodeId> hit = tree.hit_test(root, at);
    if (!hit) return std::nullopt;
    // Walks up from the hit node through its parents; the first node that is a registered
    // container decides, so with nested containers the innermost zone wins.
    for (const Node* node = tree.get(*hit); node; node = node->parent ? tree.get(*node->parent) : nullptr) {
        for (const auto& [side, container] : zone_containers) {
            if (container == node->id) return side;
        }
    }
    return std::nullopt;
}

std::optional<std::optional<DockSide>> DockState::drag_moved(Tree& tree, NodeId root, geometry::Point at) {
    // The outer value is empty when there is no drag or nothing new to report; forget_freed can
    // end the drag, hence the second check.
    if (!drag) return std::nullopt;
    forget_freed(tree);
    if (!drag) return std::nullopt;
    const std::optional<DockSide> under = zone_at(tree, root, at);
    if (under == drag->reported) return std::nullopt;
    drag->reported = under;
    return under;
}

std::optional<DockState::Drop> DockState::drag_released(Tree& tree, NodeId root, geometry::Point at) {
    if (!drag) return std::nullopt;
    forget_freed(tree);
    if (!drag) return std::nullopt;
    const NodeId panel = drag->panel;
    drag.reset();
    // The Drop is returned even over no zone or for a refused self-drop; its side is the zone hit,
    // not necessarily where the panel ends up.
    const std::optional<DockSide> under = zone_at(tree, root, at);
    // A panel dropped onto a zone inside itself stays where it is: it cannot hold its own container.
    if (under && !would_contain_own_container(tree, panel, *under)) move_panel(tree, panel, *under);
    return Drop{panel, under};
}

}  // namespace zal::core
