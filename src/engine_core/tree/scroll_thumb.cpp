// Scrollbar thumbs under the pointer: which press grabs one, and how dragging it moves the
// offset of its scroll view or virtual list.
#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {
namespace {

// A press this close to a thumb's edges still grabs it.
constexpr double grab_margin = 6.0;

// False when there is no thumb. The bounds are inclusive and widened by grab_margin on every side,
// so with x0=90 and x1=100, x=104 grabs and x=107 does not.
bool near(const std::optional<geometry::Rect>& thumb, geometry::Point local) {
    return thumb && local.x >= thumb->x0 - grab_margin && local.x <= thumb->x1 + grab_margin &&
           local.y >= thumb->y0 - grab_margin && local.y <= thumb->y1 + grab_margin;
}

// The offset for the pointer at `pointer` along the axis: the thumb's free travel maps onto
// the whole offset range.
std::optional<double> dragged_offset(const ThumbDrag& drag, const std::optional<ThumbGeometry>& thumb,
                                     double max_offset, double pointer) {
    // Gives nullopt when the thumb fills its track, which also avoids dividing by zero. With track
    // 200, length 50 and max 600, a 30-unit move adds 120 to the offset at grab.
    if (!thumb) return std::nullopt;
    const double free = thumb->track - thumb->length;
    if (free <= 0.0) return std::nullopt;
    // Measured from the grab point rather than the last move, so repeated moves add no drift.
    return std::clamp(drag.grab_offset + (pointer - drag.grab_pointer) * max_offset / free, 0.0, max_offset);
}

}  // namespace

// Brings the window point into the view's space by subtracting the composed translation only, then
// tests it against the thumb built from the box, content length, offset and scrollbar width.
bool Tree::grabs_scroll_view_thumb(NodeId id, geometry::Point at) const {
    const std::optional<ScrollExtents> extents = scroll_view_extents(id);
    if (!extents) return false;
    const Node& node = *get(id);
    const ScrollViewState& scroll = std::get<ScrollViewKind>(node.kind).scroll;
    const geometry::Affine placed = composed_transform(id);
    const layout::LayoutBox& box = node.layout.rounded;
    return near(scroll_view_thumb({box.width, box.height, extents->horizontal, extents->content,
                                   scroll.offset.current(), scroll.scrollbar_width}),
                {at.x - placed.e, at.y - placed.f});
}

bool Tree::grabs_virtual_list_thumb(NodeId id, geometry::Point at) const {
    const Node* node = get(id);
    const auto* list = node ? std::get_if<VirtualListKind>(&node->kind) : nullptr;
    if (!list) return false;
    const geometry::Affine placed = composed_transform(id);
    const layout::LayoutBox& box = node->layout.rounded;
    return near(virtual_list_thumb(box.width, list->list.thumb_geometry(box.height)),
                {at.x - placed.e, at.y - placed.f});
}

// Records the pointer coordinate along the axis and the offset at the moment of the grab. Virtual
// lists always use y. Returns false and leaves drag state untouched when no thumb is near the
// point.
bool Tree::grab_scrollbar_thumb(NodeId id, geometry::Point at) {
    const Node* node = get(id);
    if (!node) return false;
    if (std::holds_alternative<ScrollViewKind>(node->kind) && grabs_scroll_view_thumb(id, at)) {
        ScrollViewState& scroll = std::get<ScrollViewKind>(get_mut(id)->kind).scroll;
        const double grab_pointer = scroll.orientation == Orientation::horizontal ? at.x : at.y;
        scroll.thumb_drag = ThumbDrag{grab_pointer, scroll.offset.current()};
    } else if (std::holds_alternative<VirtualListKind>(node->kind) && grabs_virtual_list_thumb(id, at)) {
        VirtualListState& list = std::get<VirtualListKind>(get_mut(id)->kind).list;
        list.thumb_drag = ThumbDrag{at.y, list.offset.current()};
    } else {
        return false;
    }
    // Clears the drag record on the previously dragged node, so only one node holds a drag at a
    // time.
    if (thumb_drag && *thumb_drag != id) end_scrollbar_thumb_drag();
    thumb_drag = id;
    return true;
}

// Does nothing without an active drag, when the node is gone, or when the node has no drag record
// of its own.
void Tree::drag_scrollbar_thumb(geometry::Point at) {
    if (!thumb_drag) return;
    const Node* node = get(*thumb_drag);
    if (!node) return;
    if (const auto* view = std::get_if<ScrollViewKind>(&node->kind)) {
        const std::optional<ScrollExtents> extents = scroll_view_extents(node->id);
        if (!view->scroll.thumb_drag || !extents) return;
        const std::optional<double> offset = dragged_offset(
            *view->scroll.thumb_drag,
            scrollbar_thumb(extents->viewport, extents->content, view->scroll.offset.current()),
            std::max(extents->content - extents->viewport, 0.0), extents->horizontal ? at.x : at.y);
        if (offset) std::get<ScrollViewKind>(get_mut(node->id)->kind).scroll.offset.write_current(*offset);
    } else if (const auto* list = std::get_if<VirtualListKind>(&node->kind)) {
        if (!list->list.thumb_drag) return;
        // A virtual list's viewport is its own laid-out height.
        const double height = node->layout.rounded.height;
        const std::optional<double> offset =
            dragged_offset(*list->list.thumb_drag, list->list.thumb_geometry(height),
                           std::max(list->list.total_extent() - height, 0.0), at.y);
        if (offset) std::get<VirtualListKind>(get_mut(node->id)->kind).list.offset.write_current(*offset);
    }
}

// Tolerates a dragged node that has since vanished, and always clears the tree-level drag id.
void Tree::end_scrollbar_thumb_drag() {
    if (!thumb_drag) return;
    if (Node* node = node_at(*thumb_drag)) {
        if (auto* view = std::get_if<ScrollViewKind>(&node->kind)) view->scroll.thumb_drag.reset();
        if (auto* list = std::get_if<VirtualListKind>(&node->kind)) list->list.thumb_drag.reset();
    }
    thumb_drag.reset();
}

}  // namespace zal::core
