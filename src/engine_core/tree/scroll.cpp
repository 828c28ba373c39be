// Scroll offsets of scroll views and virtual lists: moving them by wheel, keys and
// scroll_into_view, and noting the moves that `scroll` events report.
#include <algorithm>

#include "engine_core/support/log.h"
#include "engine_core/tree/tree.h"

namespace zal::core {
namespace {

// The largest offset of a virtual list: its rows' total length beyond its laid-out height.
double list_max_offset(const Node& node, const VirtualListState& list) {
    // For rows totalling 1000 in a 300-high box this gives 700. Rows shorter than the box give 0.
    return std::max(list.total_extent() - double(node.layout.rounded.height), 0.0);
}

// True only when delta points toward a limit not yet reached. A zero delta never moves, and offset
// 0 with delta -5 gives false.
bool moves(double offset, double max_offset, double delta) {
    return (delta > 0.0 && offset < max_offset) || (delta < 0.0 && offset > 0.0);
}

// The direction a named key scrolls in, and the orientations it scrolls: arrows only along
// their own axis, Home and End along either.
struct KeyScroll {
    // Only the sign is used: -1 scrolls toward the start and +1 toward the end.
    double direction = 0.0;
    bool vertical = false;
    bool horizontal = false;
};

// Returns nullopt for keys that do not scroll, which lets scroll_view_for_key stop before walking
// the tree. The page keys are vertical only.
std::optional<KeyScroll> key_scroll(input::NamedKey key) {
    using input::NamedKey;
    switch (key) {
        case NamedKey::arrow_left: return KeyScroll{-1.0, false, true};
        case NamedKey::arrow_right: return KeyScroll{1.0, false, true};
        case NamedKey::arrow_up:
        case NamedKey::page_up: return KeyScroll{-1.0, true, false};
        case NamedKey::arrow_down:
        case NamedKey::page_down: return KeyScroll{1.0, true, false};
        case NamedKey::home: return KeyScroll{-1.0, true, true};
        case NamedKey::end: return KeyScroll{1.0, true, true};
        default: return std::nullopt;
    }
}

}  // namespace

// A virtual list is checked against its own row range. Otherwise max_scroll has a value only for a
// scroll view with a content child, which is what makes the std::get below hold.
bool Tree::can_scroll(NodeId id, double delta) const {
    const Node* node = get(id);
    if (!node) return false;
    if (const auto* list = std::get_if<VirtualListKind>(&node->kind)) {
        return moves(list->list.offset.current(), list_max_offset(*node, list->list), delta);
    }
    const std::optional<double> max_offset = max_scroll(id);
    if (!max_offset) return false;
    return moves(std::get<ScrollViewKind>(node->kind).scroll.offset.current(), *max_offset, delta);
}

// Faults on a node that is not a scroll view, and does nothing when the view has no content child.
// An offset of 90 with max 100 and delta 30 ends at 100.
void Tree::scroll_scroll_view_by(NodeId id, double delta) {
    Node* node = get_mut(id);
    auto* view = node ? std::get_if<ScrollViewKind>(&node->kind) : nullptr;
    if (!view) log::internal_fault("scroll_scroll_view_by: NodeId is not a scroll view of this Tree");
    const std::optional<double> max_offset = max_scroll(id);
    if (!max_offset) return;
    Animated<double>& offset = view->scroll.offset;
    offset.write_current(std::clamp(offset.current() + delta, 0.0, *max_offset));
}

// The range comes from the rows' total length, so no content child is needed here.
void Tree::scroll_virtual_list_by(NodeId id, double delta) {
    Node* node = get_mut(id);
    auto* list = node ? std::get_if<VirtualListKind>(&node->kind) : nullptr;
    if (!list) log::internal_fault("scroll_virtual_list_by: NodeId is not a virtual list of this Tree");
    Animated<double>& offset = list->list.offset;
    offset.write_current(std::clamp(offset.current() + delta, 0.0, list_max_offset(*node, list->list)));
}

// Virtual lists take only delta_y, while scroll views take the delta along their orientation. When
// that delta cannot move the offset, it returns false and changes nothing.
bool Tree::scroll_by_wheel(NodeId id, double delta_x, double delta_y) {
    const Node* node = get(id);
    if (!node) return false;
    if (std::holds_alternative<VirtualListKind>(node->kind)) {
        if (!can_scroll(id, delta_y)) return false;
        scroll_virtual_list_by(id, delta_y);
        return true;
    }
    const auto* view = std::get_if<ScrollViewKind>(&node->kind);
    if (!view) return false;
    const double delta = view->scroll.orientation == Orientation::horizontal ? delta_x : delta_y;
    if (!can_scroll(id, delta)) return false;
    scroll_scroll_view_by(id, delta);
    return true;
}

// Walks from the node up to the root and returns the nearest scroll view that the key's
// orientation covers and that can still move that way. Virtual lists are never chosen.
std::optional<NodeId> Tree::scroll_view_for_key(NodeId id, input::NamedKey key) const {
    const std::optional<KeyScroll> scroll = key_scroll(key);
    if (!scroll) return std::nullopt;
    for (const Node* walk = get(id); walk; walk = walk->parent ? get(*walk->parent) : nullptr) {
        const auto* view = std::get_if<ScrollViewKind>(&walk->kind);
        if (!view) continue;
        const bool horizontal = view->scroll.orientation == Orientation::horizontal;
        // For example, arrow_left skips a vertical view, while home and end fit either
        // orientation.
        if ((horizontal ? scroll->horizontal : scroll->vertical) && can_scroll(walk->id, scroll->direction)) {
            return walk->id;
        }
    }
    return std::nullopt;
}

// Arrows step 40 units, page keys step one viewport length, and home and end jump to the ends. It
// returns false when the clamped result equals the current offset, for instance end when already
// at the maximum.
bool Tree::scroll_by_key(NodeId id, input::NamedKey key) {
    using input::NamedKey;
    const std::optional<ScrollExtents> extents = scroll_view_extents(id);
    if (!extents) return false;
    const double max_offset = std::max(extents->content - extents->viewport, 0.0);
    // Extents are only returned for a scroll view, so the std::get holds here.
    const double offset = std::get<ScrollViewKind>(get(id)->kind).scroll.offset.current();
    double wanted;
    switch (key) {
        case NamedKey::arrow_up:
        case NamedKey::arrow_left: wanted = offset - 40.0; break;
        case NamedKey::arrow_down:
        case NamedKey::arrow_right: wanted = offset + 40.0; break;
        case NamedKey::page_up: wanted = offset - extents->viewport; break;
        case NamedKey::page_down: wanted = offset + extents->viewport; break;
        case NamedKey::home: wanted = 0.0; break;
        case NamedKey::end: wanted = max_offset; break;
        default: return false;
    }
    // At offset 20, arrow_up gives -20, which is clamped to 0.
    wanted = std::clamp(wanted, 0.0, max_offset);
    if (wanted == offset) return false;
    std::get<ScrollViewKind>(get_mut(id)->kind).scroll.offset.write_current(wanted);
    return true;
}

// Uses only the translation part of the composed transforms. It walks outward through every scroll
// view ancestor, scrolling each one just enough to show the box along that view's axis, and
// returns whether any offset changed.
bool Tree::scroll_into_view(NodeId id) {
    const Node* node = get(id);
    if (!node) return false;
    const geometry::Affine placed = composed_transform(id);
    // The box along each axis: start and end in window coordinates.
    double start[2] = {placed.e, placed.f};
    double end[2] = {placed.e + node->layout.rounded.width, placed.f + node->layout.rounded.height};
    bool moved = false;
    for (std::optional<NodeId> up = node->parent; up; up = get(*up)->parent) {
        const std::optional<ScrollExtents> extents = scroll_view_extents(*up);
        if (!extents) continue;
        const int axis = extents->horizontal ? 0 : 1;
        const geometry::Affine view_placed = composed_transform(*up);
        const double p = axis == 0 ? view_placed.e : view_placed.f;
        const double s = start[axis], e = end[axis], v = extents->viewport;
        double change;
        // A box that starts before the view, or is longer than the viewport, is aligned to the
        // view's start. A box running past the end is aligned to the end. With p=100, v=200,
        // s=250, e=350, the change is 50.
        if (s < p || v < e - s) {
            change = s - p;
        } else if (e > p + v) {
            change = e - (p + v);
        } else {
            continue;
        }
        const double old_offset = std::get<ScrollViewKind>(get(*up)->kind).scroll.offset.current();
        const double new_offset = std::clamp(old_offset + change, 0.0, std::max(extents->content - v, 0.0));
        if (new_offset == old_offset) continue;
        std::get<ScrollViewKind>(get_mut(*up)->kind).scroll.offset.write_current(new_offset);
        // Shifts the tracked box by the offset change actually applied, so outer views measure
        // where it will sit after this inner scroll.
        start[axis] -= new_offset - old_offset;
        end[axis] -= new_offset - old_offset;
        moved = true;
    }
    return moved;
}

// Reports each scroll view whose offset differs from the last reported one, giving both values. It
// then records the current offset, so the next call reports only later moves.
std::vector<Tree::ScrollChange> Tree::take_scroll_changes() {
    std::vector<ScrollChange> changes;
    if (scroll_view_count == 0) return changes;
    for (const NodeId id : scroll_views_) {
        // Only the reporting record changes: nothing to lay out or paint again.
        ScrollViewState& scroll = std::get<ScrollViewKind>(layout_record(id)->kind).scroll;
        const double current = scroll.offset.current();
        if (current == scroll.last_reported_offset) continue;
        changes.push_back({id, scroll.last_reported_offset, current});
        scroll.last_reported_offset = current;
    }
    return changes;
}

}  // namespace zal::core
