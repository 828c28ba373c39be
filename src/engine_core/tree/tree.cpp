/*
 * Keeps the window's nodes in an arena of versioned slots, so a NodeId is a slot index plus the
 * version it was issued with, and a removed node's old ids stop resolving once the slot's version
 * moves on. Parent and child links are kept on both sides, and shown layers sit after the content
 * children of the root. Every attach and unlink goes through attach_at or unlink, which mark the
 * parent's layout dirty. destroy frees a whole subtree and clears every interaction field that
 * named a freed node. Scroll views and virtual lists are counted and listed as they are inserted
 * and freed, so the layout and scroll passes can reach them without walking the tree.
 */
#include "engine_core/tree/tree.h"

#include <algorithm>
#include <limits>

#include "engine_core/support/log.h"

namespace zal::core {
namespace {

// Where `child` stands among `siblings`, searched from both ends at once: removals usually
// take the first or the last children, so long sibling lists are not scanned end to end.
std::vector<NodeId>::iterator position_of(std::vector<NodeId>& siblings, NodeId child) {
    // Checks both ends on each step. For five siblings with the child at index 3, the order is 0,
    // 4, 1, 3. It returns end() when the child is absent.
    size_t front = 0, back = siblings.size();
    while (front < back) {
        if (siblings[front] == child) return siblings.begin() + ptrdiff_t(front);
        if (siblings[--back] == child) return siblings.begin() + ptrdiff_t(back);
        ++front;
    }
    return siblings.end();
}

}  // namespace

// Freed slots are reused last-freed-first, and the arena only grows when none are free. The new
// node starts with no parent and no children.
NodeId Tree::insert(NodeKind kind, layout::LayoutStyle style, PaintProperties paint) {
    needs_redraw = true;
    if (std::holds_alternative<ScrollViewKind>(kind)) ++scroll_view_count;
    if (std::holds_alternative<VirtualListKind>(kind)) ++virtual_list_count;

    uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        if (slots_.size() >= std::numeric_limits<uint32_t>::max() - 1) {
            log::internal_fault("insert: the node arena is full");
        }
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    ++slot.version;  // even (free) -> odd (occupied)
    const NodeId id{index, slot.version};
    Node& node = slot.node.emplace();
    node.paint = std::move(paint);
    node.kind = std::move(kind);
    node.layout_style = std::move(style);
    node.id = id;
    note_change(id);
    // These lists, together with the counts above, let the layout passes and take_scroll_changes
    // skip all scroll work when the counts are zero.
    if (std::holds_alternative<ScrollViewKind>(node.kind)) scroll_views_.push_back(id);
    if (std::holds_alternative<VirtualListKind>(node.kind)) virtual_lists_.push_back(id);
    ++live_count_;
    return id;
}

// Marks a change and a redraw before the lookup, even when the id is missing, so code that only
// reads should use get.
Node* Tree::get_mut(NodeId id) {
    needs_redraw = true;
    note_change(id);
    return const_cast<Node*>(std::as_const(*this).get(id));
}

// Like get_mut, but it faults instead of returning null, and it notes the change without asking
// for a redraw.
Node& Tree::expect(NodeId id, const char* fault_message) {
    note_change(id);
    Node* node = const_cast<Node*>(std::as_const(*this).get(id));
    if (!node) log::internal_fault(fault_message);
    return *node;
}

bool Tree::is_ancestor_or_self(NodeId ancestor, NodeId node) const {
    for (const Node* walk = get(node); walk; walk = walk->parent ? get(*walk->parent) : nullptr) {
        if (walk->id == ancestor) return true;
    }
    return false;
}

// Trims only a trailing run of layers. For children [a, b, L1, L2] where L1 and L2 are layers, the
// count is 2.
size_t Tree::content_child_count(const Node& node) const {
    // Shown layers trail the root's children: counted from the end, a long content list is not walked.
    size_t count = node.children.size();
    while (count > 0 && !layers.empty() && is_layer(node.children[count - 1])) --count;
    return count;
}

// Refuses missing nodes, and refuses a child that is the parent or one of its ancestors. The index
// is clamped to the content count, so content never lands among the trailing layers. Focus, hover,
// capture and press inside the child are dropped only when the move takes it into a different
// root.
bool Tree::insert_child(NodeId parent, size_t index, NodeId child) {
    if (!get(parent) || !get(child)) return false;
    if (is_ancestor_or_self(child, parent)) return false;
    needs_redraw = true;
    const NodeId old_root = root_of(child);
    if (const auto old_parent = get(child)->parent) unlink(*old_parent, child);
    const size_t count = content_child_count(*get(parent));
    attach_at(parent, std::min(index, count), child);
    if (root_of(child) != old_root) forget_interaction_in(child);
    return true;
}

bool Tree::try_add_child(NodeId parent, NodeId child) {
    const Node* parent_node = get(parent);
    const Node* child_node = get(child);
    if (!parent_node || !child_node) return false;
    size_t index = content_child_count(*parent_node);
    // The unlink inside insert_child shortens the list by one first. Re-adding a from [a, b, c]
    // passes index 2, so [b, c] becomes [b, c, a].
    if (child_node->parent == parent && !is_layer(child)) --index;
    return insert_child(parent, index, child);
}

// A child with no parent is appended straight to the end of the parent's content. Any other child
// goes through try_add_child, which first unlinks it from its old place.
bool Tree::add_child(NodeId parent, NodeId child) {
    const Node* child_node = get(child);
    const Node* parent_node = get(parent);
    if (child_node && parent_node && !child_node->parent) {
        needs_redraw = true;
        attach_at(parent, content_child_count(*parent_node), child);
        return true;
    }
    return try_add_child(parent, child);
}

// Requires a parentless child and an index no greater than the child count, and faults otherwise.
// Attaching clears the child's collectible flag.
void Tree::attach_at(NodeId parent, size_t index, NodeId child) {
    Node& parent_node = expect(parent, "add_child: parent NodeId not found in this Tree");
    Node& child_node = expect(child, "add_child: child NodeId not found in this Tree");
    if (child_node.parent || index > parent_node.children.size()) {
        log::internal_fault("add_child: the layout tree refused the insertion");
    }
    parent_node.children.insert(parent_node.children.begin() + ptrdiff_t(index), child);
    child_node.parent = parent;
    child_node.collectible = false;
    mark_layout_dirty(parent);
}

// Faults when the child is not among the parent's children. Removing the child's entry from layers
// keeps is_layer and content_child_count in step with the root's list.
void Tree::unlink(NodeId parent, NodeId child) {
    Node& parent_node = expect(parent, "detach: parent NodeId not found in this Tree");
    Node& child_node = expect(child, "detach: child NodeId not found in this Tree");
    auto& siblings = parent_node.children;
    const auto at = position_of(siblings, child);
    if (at == siblings.end()) log::internal_fault("detach: the layout tree refused the removal");
    siblings.erase(at);
    child_node.parent.reset();
    // A shown layer taken off the root, by whatever path, is no longer shown.
    if (!layers.empty()) std::erase_if(layers, [child](const auto& layer) { return layer.first == child; });
    mark_layout_dirty(parent);
}

// The node and its subtree stay in the arena, and only the interaction fields inside it are
// cleared.
void Tree::detach(NodeId child) {
    needs_redraw = true;
    const Node* node = get(child);
    if (!node) return;
    if (node->parent) unlink(*node->parent, child);
    forget_interaction_in(child);
}

// The node is flagged collectible even when it already had no parent. In that case no redraw is
// requested and no interaction is forgotten.
void Tree::detach_collectible(NodeId node) {
    const Node* record = get(node);
    if (!record) return;
    if (record->parent) {
        needs_redraw = true;
        unlink(*record->parent, node);
        forget_interaction_in(node);
    }
    expect(node, "detach_collectible: NodeId not found in this Tree").collectible = true;
}

// Produces a preorder walk using its own stack. Ids that no longer resolve are skipped, along with
// their subtrees.
std::vector<NodeId> Tree::gather_subtree(NodeId node) const {
    std::vector<NodeId> result;
    std::vector<NodeId> stack{node};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* record = get(id);
        if (!record) continue;
        result.push_back(id);
        // Reversed so that the subtree comes out in document order.
        stack.insert(stack.end(), record->children.rbegin(), record->children.rend());
    }
    return result;
}

bool Tree::remove(NodeId node) { return !destroy(node).empty(); }

// Requires an occupied slot. Besides freeing the slot, it drops the id from the scroll and list
// registries and from layers, and clears each interaction field that names it.
void Tree::free_one(NodeId id) {
    Slot& slot = slots_[id.slot];
    if (std::holds_alternative<ScrollViewKind>(slot.node->kind)) {
        --scroll_view_count;
        std::erase(scroll_views_, id);
    }
    if (std::holds_alternative<VirtualListKind>(slot.node->kind)) {
        --virtual_list_count;
        std::erase(virtual_lists_, id);
    }
    slot.node.reset();
    ++slot.version;  // odd (occupied) -> even (free): every NodeId naming it is now missing
    free_slots_.push_back(id.slot);
    --live_count_;
    std::erase_if(layers, [id](const auto& layer) { return layer.first == id; });
    if (focused == id) focused.reset();
    if (captured == id) captured.reset();
    if (hovered == id) hovered.reset();
    if (thumb_drag == id) thumb_drag.reset();
    if (pressed && pressed->node == id) pressed.reset();
}

// Unlinks from the parent's list directly rather than through unlink. free_one then removes any
// layer entries. Returns the freed ids in document order, or an empty list for a missing node.
std::vector<NodeId> Tree::destroy(NodeId node) {
    const Node* record = get(node);
    if (!record) return {};
    needs_redraw = true;
    if (record->parent) {
        Node& parent = expect(*record->parent, "remove: parent NodeId not found in this Tree");
        parent.children.erase(position_of(parent.children, node));
        mark_layout_dirty(parent.id);
    }
    // Gathered with an explicit stack, so a very deep subtree cannot exhaust the C++ stack.
    std::vector<NodeId> freed = gather_subtree(node);
    for (const NodeId id : freed) free_one(id);
    return freed;
}

// Follows parents to the top. A missing id is returned as it is.
NodeId Tree::root_of(NodeId node) const {
    NodeId top = node;
    for (const Node* walk = get(node); walk && walk->parent; walk = get(*walk->parent)) {
        top = *walk->parent;
    }
    return top;
}

std::span<const NodeId> Tree::content_children(NodeId node) const {
    const Node* record = get(node);
    if (!record) return {};
    return std::span<const NodeId>(record->children).first(content_child_count(*record));
}

// When every child has z_index 0, the node's own list is returned without copying. Otherwise
// scratch holds a stable sort, so children with equal z keep their order. The returned span is
// valid only while scratch and the children are unchanged.
std::span<const NodeId> Tree::children_in_paint_order(NodeId node,
                                                      std::vector<NodeId>& scratch) const {
    const Node* record = get(node);
    if (!record) return {};
    const auto z_of = [this](NodeId id) { return get(id)->z_index; };
    const bool all_zero = std::all_of(record->children.begin(), record->children.end(),
                                      [&](NodeId id) { return z_of(id) == 0; });
    if (all_zero) return record->children;
    scratch.assign(record->children.begin(), record->children.end());
    std::stable_sort(scratch.begin(), scratch.end(),
                     [&](NodeId a, NodeId b) { return z_of(a) < z_of(b); });
    return scratch;
}

// Clears focused, hovered, captured and pressed wherever they lie inside the subtree, the node
// itself included.
void Tree::forget_interaction_in(NodeId node) {
    const auto inside = [&](std::optional<NodeId>& field) {
        if (field && is_ancestor_or_self(node, *field)) field.reset();
    };
    inside(focused);
    inside(hovered);
    inside(captured);
    if (pressed && is_ancestor_or_self(node, pressed->node)) pressed.reset();
}

// Compares the new style with the old one carrying the new inset. If only the inset differs, as
// when scrolling shifts content, the node is marked moved instead of dirty.
void Tree::set_layout_style(NodeId id, layout::LayoutStyle style) {
    Node& node = expect(id, "set_layout_style: NodeId not found in this Tree");
    // Scrolling moves content and rows by their insets alone: their own layout still holds.
    layout::LayoutStyle moved = node.layout_style;
    moved.inset = style.inset;
    const bool only_moved = moved == style;
    node.layout_style = std::move(style);
    if (only_moved) {
        mark_layout_moved(id);
    } else {
        mark_layout_dirty(id);
    }
    needs_redraw = true;
}

bool Tree::is_layer(NodeId node) const {
    return std::any_of(layers.begin(), layers.end(),
                       [node](const auto& layer) { return layer.first == node; });
}

// The returned pointer points into layers and lasts only until layers next changes.
const OverlayMeta* Tree::overlay_meta(NodeId node) const {
    for (const auto& [id, meta] : layers) {
        if (id == node) return &meta;
    }
    return nullptr;
}

}  // namespace zal::core
