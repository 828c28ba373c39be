// Docking: the five sides a window can dock panels into, each registered side's zone (its
// panels, of which one is shown in the zone's container), and the per-window dock state with
// the drag of a panel across the window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine_core/geometry/rect.h"
#include "engine_core/node_id.h"
#include "engine_core/support/inline_vector.h"

namespace zal::core {

class Tree;

enum class DockSide : uint8_t { left, right, top, bottom, center };

inline constexpr size_t dock_side_count = 5;
// The Python words, in code order.
inline constexpr std::array<std::string_view, dock_side_count> dock_side_words = {"left", "right", "top", "bottom",
                                                                                  "center"};
// How messages name each side, in code order.
inline constexpr std::array<std::string_view, dock_side_count> dock_side_message_names = {"Left", "Right", "Top",
                                                                                          "Bottom", "Center"};

inline std::string_view dock_side_word(DockSide side) { return dock_side_words[size_t(side)]; }
inline std::string_view dock_side_message_name(DockSide side) { return dock_side_message_names[size_t(side)]; }
// An exact, case-sensitive match of one of the Python words.
std::optional<DockSide> parse_dock_side(std::string_view text);

struct DockZone {
    double size = 0.0;  // as registered; docking itself never reads it
    // In docking order; zones rarely hold more than a few panels.
    InlineVector<NodeId, 4> panels;
    size_t active = 0;  // position of the shown panel in `panels`

    std::optional<size_t> position_of(NodeId panel) const;
};

struct DockLayout {
    std::array<std::optional<DockZone>, dock_side_count> zones;

    void set_zone(DockSide side, DockZone zone) { zones[size_t(side)] = std::move(zone); }
    DockZone* zone(DockSide side) { return zones[size_t(side)] ? &*zones[size_t(side)] : nullptr; }
    const DockZone* zone(DockSide side) const { return zones[size_t(side)] ? &*zones[size_t(side)] : nullptr; }
};

// A panel drag in progress and the zone last reported under the pointer (none: no zone).
struct DockDrag {
    NodeId panel;
    std::optional<DockSide> reported;
};

// Why a docking operation refused; nothing changed beyond dropping freed panels.
enum class DockRefusal : uint8_t {
    no_zone,          // the side was never registered
    cycle,            // the panel is the zone's container or one of its ancestors
    window_root,      // a window's root cannot become a panel
    index_out_of_range,
    not_docked,
};

struct DockState {
    DockLayout layout;
    // One entry per registered side, in registration order (a side registered again keeps its place).
    std::vector<std::pair<DockSide, NodeId>> zone_containers;
    std::optional<DockDrag> drag;

    std::optional<NodeId> container_for(DockSide side) const;
    // The side whose zone lists the panel.
    std::optional<DockSide> zone_of(NodeId panel) const;

    // Makes `container` the zone of `side`, with no panels. A side registered before loses its
    // old zone: its shown panel stays in the old container, and the hidden ones, which would
    // otherwise stay off the tree for good, become collectible; they are returned, so that the
    // caller can free those no handle names.
    std::vector<NodeId> add_dock_zone(Tree& tree, DockSide side, NodeId container, double size);
    // Docks `panel` into the zone of `side` (out of any other zone and off its parent) and shows it.
    std::optional<DockRefusal> dock_panel(Tree& tree, DockSide side, NodeId panel);
    std::optional<DockRefusal> set_active_panel(Tree& tree, DockSide side, size_t index);
    // Takes the panel out of its zone and off the tree, collectible.
    std::optional<DockRefusal> undock_panel(Tree& tree, NodeId panel);
    // Starts (or restarts) a drag of a docked panel; false when it is not docked.
    bool start_drag(Tree& tree, NodeId panel);

    // Moves the panel into the zone of `side`, shown; nothing when it is listed there already.
    void move_panel(Tree& tree, NodeId panel, DockSide side);
    // Removes the panel from the zone of `side`; the zone then shows the panel the active index
    // points at (the one shown before, or the one that moved into the removed panel's place).
    void take_out_of_zone(Tree& tree, NodeId panel, DockSide side);
    // Drops the panels freed since (destroyed, or collected after a `remove`), and a drag of one.
    void forget_freed(Tree& tree);
    // The zone whose container holds the topmost node at a window point (the plain hit test:
    // zones under a modal layer are found too).
    std::optional<DockSide> zone_at(const Tree& tree, NodeId root, geometry::Point at) const;

    // Drag steps. A pointer move: the zone now under the pointer when it differs from the one
    // reported last (an empty inner value: no zone), else nothing.
    std::optional<std::optional<DockSide>> drag_moved(Tree& tree, NodeId root, geometry::Point at);
    struct Drop {
        NodeId panel;
        std::optional<DockSide> side;
    };
    // A primary release: ends the drag, moving the panel into the zone under the pointer.
    std::optional<Drop> drag_released(Tree& tree, NodeId root, geometry::Point at);

private:
    // Whether showing the panel in the zone's container would put the panel under itself.
    bool would_contain_own_container(const Tree& tree, NodeId panel, DockSide side) const;
};

}  // namespace zal::core
