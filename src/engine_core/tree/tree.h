// Tree: one window's arena of node records addressed by NodeId, the structural operations
// on it, and the interaction state (focus, hover, capture, press, layers) that names nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine_core/geometry/affine.h"
#include "engine_core/input.h"
#include "engine_core/node.h"
#include "engine_core/overlay.h"

namespace zal::core {

struct DockZone;

// A pointer button press in progress: which button went down on which node.
struct Press {
    uint8_t button = 0;
    NodeId node;
};

class Tree {
public:
    Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // Creates a detached node (no parent, not collectible).
    NodeId insert(NodeKind kind, layout::LayoutStyle style, PaintProperties paint);

    // Inline: every hit test and tree walk looks nodes up by id.
    const Node* get(NodeId id) const {
        if (id.slot >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.slot];
        if (slot.version != id.version || !slot.node) return nullptr;
        return &*slot.node;
    }
    // Handing out a mutable record counts as a change, even for a missing id.
    Node* get_mut(NodeId id);
    bool contains(NodeId id) const { return get(id) != nullptr; }

    // Appends `child` as the last content child of `parent`; false on a cycle.
    bool try_add_child(NodeId parent, NodeId child);
    // Moves `child` to `index` among `parent`'s content children (clamped); false on a cycle.
    bool insert_child(NodeId parent, size_t index, NodeId child);
    // As try_add_child; a parentless child is appended without the cycle check.
    bool add_child(NodeId parent, NodeId child);
    // Low level: `child` has no parent and `index` is within bounds.
    void attach_at(NodeId parent, size_t index, NodeId child);
    // Low level: removes the parent/child link; leaves `collectible` alone.
    void unlink(NodeId parent, NodeId child);
    void detach(NodeId child);
    void detach_collectible(NodeId node);

    // Frees the node and its whole subtree; false if missing.
    bool remove(NodeId node);
    // Frees the subtree and returns every freed id, the node itself first.
    std::vector<NodeId> destroy(NodeId node);

    NodeId root_of(NodeId node) const;
    // The children before the first shown layer.
    std::span<const NodeId> content_children(NodeId node) const;
    size_t content_child_count(const Node& node) const;
    // The children stably sorted by z_index; the list itself when no child has one
    // (`scratch` holds the sorted copy otherwise).
    std::span<const NodeId> children_in_paint_order(NodeId node, std::vector<NodeId>& scratch) const;
    void forget_interaction_in(NodeId node);

    // Frees the collectible subtree around `node` when no node of it is referenced.
    template <typename IsReferenced>
    std::vector<NodeId> collect_unreferenced(NodeId node, IsReferenced&& is_referenced);

    // Stores a node's layout style and marks it for re-layout; the id must exist.
    void set_layout_style(NodeId id, layout::LayoutStyle style);

    bool is_layer(NodeId node) const;
    const OverlayMeta* overlay_meta(NodeId node) const;
    // A detached subtree root that is freed once no Python handle names a node of it.
    bool is_collectible(NodeId node) const {
        const Node* record = get(node);
        return record && record->collectible;
    }

    // Animation (tree/animation.cpp). Advances every animated value of every live node,
    // attached or not, to `now`; appends the completions of finished animations in slot and
    // field order and marks the tree for redraw when any value moved.
    TickOutcome tick_all(Instant now, std::vector<CompletionHandle>& completed);
    // Appends the completion handles held by running animations.
    void collect_awaited_completions(std::vector<CompletionHandle>& out) const;

    // Every live node, attached or not, in slot order.
    template <typename Visit>
    void for_each_node(Visit&& visit) const;

    bool is_ancestor_or_self(NodeId ancestor, NodeId node) const;
    size_t node_count() const { return live_count_; }

    // Layout (tree/layout.cpp): lays out the tree under `root`, placed at (0, 0), then
    // adjusts scroll content, virtual-list rows and anchored layers.
    void compute_layout(NodeId root, layout::Size<layout::AvailableSpace> available);
    // The computed box of a node, rounded, relative to its parent.
    layout::LayoutBox layout(NodeId id) const;
    // The transform from the node's local coordinates to window coordinates.
    geometry::Affine composed_transform(NodeId id) const;
    geometry::Point absolute_position(NodeId id) const;
    geometry::Point local_to_window(NodeId id, geometry::Point local) const;
    geometry::Point window_to_local(NodeId id, geometry::Point window) const;

    // Hit testing and dispatch (tree/dispatch.cpp).
    struct Hit {
        NodeId node;
        geometry::Point local;
    };
    std::optional<Hit> hit_test_at(NodeId node, const geometry::Affine& parent_to_window, geometry::Point at) const;
    std::optional<NodeId> hit_test(NodeId root, geometry::Point at) const;
    std::optional<Hit> hit_test_local(NodeId root, geometry::Point at) const;
    // The hit test input uses: only the layers down to the topmost modal one, when one is shown.
    std::optional<NodeId> hit_test_input(NodeId root, geometry::Point at) const;
    std::optional<NodeId> update_hover(NodeId root, geometry::Point at);
    void set_pointer_capture(std::optional<NodeId> node);
    std::optional<NodeId> cancel_press();
    input::DispatchOutcome activate(NodeId node) const;
    input::DispatchOutcome dispatch(NodeId root, const input::InputEvent& event);
    // The same, with the input hit test at the event's pointer position already made (by
    // the caller that aimed the event), so that it runs once per event.
    input::DispatchOutcome dispatch(NodeId root, const input::InputEvent& event, std::optional<NodeId> input_hit);

    // Layers (tree/layers.cpp). Lifts `layer` above the content of `root` as its topmost layer
    // (again, when shown already, with the new metadata); false for `root` itself.
    bool show_layer(NodeId root, NodeId layer, OverlayMeta meta);
    // Takes a shown layer down, leaving it detached and collectible; its metadata, or nothing
    // when it was not shown.
    std::optional<OverlayMeta> hide_layer(NodeId layer);
    bool hits_layer_or_anchor(const std::pair<NodeId, OverlayMeta>& layer, geometry::Point at) const;
    // Escape: queues `dismiss` for the topmost dismissible layer.
    void dismiss_escapable_overlays();
    bool press_blocked_by_modal_overlay(geometry::Point at) const;

    // Docking (tree/dock.cpp): the container shows the zone's active panel, appended after its
    // children when it is not one already, and none of the zone's other panels.
    void apply_active_tab(NodeId container, const DockZone& zone);

    // Scrolling. Geometry of a scroll view with content (tree/scroll_layout.cpp): the
    // laid-out extents of the view and of its first child along the scroll axis, and the
    // largest offset.
    struct ScrollExtents {
        double viewport = 0.0;
        bool horizontal = false;
        double content = 0.0;
    };
    std::optional<ScrollExtents> scroll_view_extents(NodeId node) const;
    std::optional<double> max_scroll(NodeId node) const;
    // Offsets (tree/scroll.cpp); a positive delta scrolls towards larger offsets. The two
    // `_by` operations require their kind.
    bool can_scroll(NodeId node, double delta) const;
    void scroll_scroll_view_by(NodeId view, double delta);
    void scroll_virtual_list_by(NodeId list, double delta);
    // Whether the wheel deltas (pixels) moved `node`, a scroll view or virtual list.
    bool scroll_by_wheel(NodeId node, double delta_x, double delta_y);
    std::optional<NodeId> scroll_view_for_key(NodeId node, input::NamedKey key) const;
    bool scroll_by_key(NodeId view, input::NamedKey key);
    bool scroll_into_view(NodeId node);
    struct ScrollChange {
        NodeId node;
        double old_offset = 0.0;
        double new_offset = 0.0;
    };
    // The scroll views whose offset moved since they were last reported, now reported.
    std::vector<ScrollChange> take_scroll_changes();
    // Scrollbar thumbs (tree/scroll_thumb.cpp): grabs at a window point, and the drag a
    // primary press starts.
    bool grabs_scroll_view_thumb(NodeId view, geometry::Point at) const;
    bool grabs_virtual_list_thumb(NodeId list, geometry::Point at) const;
    bool grab_scrollbar_thumb(NodeId node, geometry::Point at);
    void drag_scrollbar_thumb(geometry::Point at);
    void end_scrollbar_thumb_drag();
    // Virtual-list rows (tree/virtual_list.cpp). The visible rows [first, last); releasing
    // gives the rows it unlinked from the list; adopting refuses a cycle, the window root, a
    // shown layer and a node already shown as another row.
    std::vector<NodeId> virtual_lists_under(NodeId root) const;
    std::pair<uint64_t, uint64_t> virtual_list_visible(NodeId list) const;
    std::vector<NodeId> virtual_list_release_outside(NodeId list, uint64_t first, uint64_t last);
    bool virtual_list_adopt(NodeId list, uint64_t index, NodeId row);

    // Text fields (tree/text_editing.cpp).
    std::optional<input::DispatchOutcome> dispatch_text_field_key(NodeId field, input::NamedKey key, bool shift);
    input::DispatchOutcome insert_text(NodeId field, const std::string& text);
    void set_preedit(NodeId field, const std::string& text);

    // Focus (tree/focus.cpp). Each returns (old, new) only when focus changed.
    using FocusMove = std::pair<std::optional<NodeId>, std::optional<NodeId>>;
    std::optional<FocusMove> set_focus_to(NodeId node);
    std::optional<FocusMove> clear_focus();
    std::optional<FocusMove> move_focus(NodeId root, bool backwards);
    // Appends the Tab-focusable nodes under `scope` in document order.
    void collect_interactive(NodeId scope, bool skip_layers, std::vector<NodeId>& out) const;

    // Interaction state; the Parts that own each concern read and write it.
    std::vector<std::pair<NodeId, OverlayMeta>> layers;
    std::vector<NodeId> pending_dismiss;
    std::optional<NodeId> focused;
    std::optional<NodeId> hovered;
    std::optional<NodeId> captured;
    std::optional<Press> pressed;
    std::optional<NodeId> thumb_drag;
    uint32_t scroll_view_count = 0;
    uint32_t virtual_list_count = 0;
    bool needs_redraw = true;

private:
    struct Slot {
        uint32_t version = 0;  // odd while occupied
        std::optional<Node> node;
    };

    Node& expect(NodeId id, const char* fault_message);
    // The hit test below a visible node, given its local-to-window transform and the point in
    // its local space.
    std::optional<Hit> hit_within(const Node& node, const geometry::Affine& to_window, geometry::Point local,
                                  geometry::Point at) const;
    // Where a node's subtree can take hits, in its parent's space: the bounds of its own box
    // and of its children's extents, through its transform. Hit tests skip a child whose
    // extent misses the point, so a hit costs about the depth of the tree, not its size.
    struct HitExtent {
        double min_x = 0.0, min_y = 0.0, max_x = -1.0, max_y = -1.0;  // empty while max < min
        bool children_have_z_index = false;
        bool contains(geometry::Point p) const {
            // Widened a little: the exact test follows, this one only has to never miss.
            constexpr double slack = 1e-6;
            return p.x >= min_x - slack && p.x <= max_x + slack && p.y >= min_y - slack && p.y <= max_y + slack;
        }
    };
    // The extents by slot, brought up to date first: the nodes changed since and their
    // ancestors are measured again (the whole arena when that many changed).
    const std::vector<HitExtent>& hit_extents() const;
    HitExtent extent_of(const Node& node, const std::vector<HitExtent>& extents) const;
    void rebuild_all_extents() const;
    // Every mutable access to a record counts as a change of the node that hit extents must see.
    void note_change(NodeId id);
    friend class TreeLayoutHost;
    // Drops the layout results of the node and its ancestors after its style or children changed.
    void mark_layout_dirty(NodeId id);
    // The same after a change of its insets only: the node keeps its own layout results.
    void mark_layout_moved(NodeId id);
    // The record of a live node, without asking for a redraw; hit extents still see the change.
    Node* node_at(NodeId id) {
        note_change(id);
        return const_cast<Node*>(std::as_const(*this).get(id));
    }
    // The layout engine's access: its runs are accounted for by compute_layout.
    Node* layout_record(NodeId id) { return const_cast<Node*>(std::as_const(*this).get(id)); }
    // Layout post-passes, each run only when the tree holds what it adjusts.
    // Scroll content of the views under `root` (tree/scroll_layout.cpp): content still in the
    // flow is taken out of it first, so its extent is measured as it scrolls; then each offset
    // is clamped and the content moved by it. Each gives whether it changed a layout style.
    bool take_scroll_content_out_of_flow(NodeId root);
    bool place_scroll_content(NodeId root);
    bool move_scroll_content(NodeId view, double offset);
    // Keeps each list's offset within its rows and places the materialised rows by it.
    bool place_virtual_list_rows(NodeId root);
    // The anchored layers shown on `root`, each against its anchor; whether one moved.
    bool place_anchored_layers(NodeId root);
    void free_one(NodeId id);
    std::vector<NodeId> gather_subtree(NodeId node) const;

    std::vector<Slot> slots_;
    std::vector<NodeId> scroll_views_;   // every live scroll view, for the layout post-pass
    std::vector<NodeId> virtual_lists_;  // every live virtual list, likewise
    mutable std::vector<HitExtent> extents_;
    // Slots whose extent is out of date, each once; the marks by slot (0 none, 1 listed,
    // 2 gathered for recomputing).
    mutable std::vector<uint32_t> stale_extents_;
    mutable std::vector<uint8_t> extent_marks_;
    std::vector<uint32_t> free_slots_;
    size_t live_count_ = 0;
};

template <typename IsReferenced>
std::vector<NodeId> Tree::collect_unreferenced(NodeId node, IsReferenced&& is_referenced) {
    const NodeId root = root_of(node);
    if (!is_collectible(root)) return {};
    std::vector<NodeId> stack{root};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* record = get(id);
        if (!record) continue;
        if (is_referenced(id)) return {};
        stack.insert(stack.end(), record->children.begin(), record->children.end());
    }
    return destroy(root);
}

template <typename Visit>
void Tree::for_each_node(Visit&& visit) const {
    for (const Slot& slot : slots_) {
        if (slot.node) visit(*slot.node);
    }
}

}  // namespace zal::core
