// Scroll geometry of scroll views, and the layout pass that keeps each offset within its
// range and moves the content by it.
#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {

// Returns nullopt for a missing node, a non-scroll-view, or a view with no content child. The
// viewport is the view's own box along its axis, and the content length is that of its first
// content child, with layers excluded.
std::optional<Tree::ScrollExtents> Tree::scroll_view_extents(NodeId id) const {
    const Node* node = get(id);
    if (!node) return std::nullopt;
    const auto* scroll = std::get_if<ScrollViewKind>(&node->kind);
    const std::span<const NodeId> content = content_children(id);
    if (!scroll || content.empty()) return std::nullopt;
    const bool horizontal = scroll->scroll.orientation == Orientation::horizontal;
    const layout::LayoutBox view = node->layout.rounded;
    const layout::LayoutBox inside = get(content.front())->layout.rounded;
    return ScrollExtents{horizontal ? view.width : view.height, horizontal,
                         horizontal ? inside.width : inside.height};
}

// Content 800 long in a viewport of 300 gives 500. Content 200 long gives 0.
std::optional<double> Tree::max_scroll(NodeId id) const {
    const std::optional<ScrollExtents> extents = scroll_view_extents(id);
    if (!extents) return std::nullopt;
    return std::max(extents->content - extents->viewport, 0.0);
}

// Requires a content child, since front() is read without a check. It pins the content absolutely
// at minus the offset along the axis and at zero across it. It returns false without restyling
// when the style is already that, so an unchanged offset costs no relayout.
bool Tree::move_scroll_content(NodeId view, double offset) {
    using layout::Dimension;
    const NodeId content = content_children(view).front();
    layout::LayoutStyle style = get(content)->layout_style;
    const Dimension shift = Dimension::length(0.0f - float(offset));
    const Dimension zero = Dimension::length(0.0f);
    const bool horizontal = std::get<ScrollViewKind>(get(view)->kind).scroll.orientation == Orientation::horizontal;
    style.position = layout::Position::absolute;
    style.inset = {horizontal ? shift : zero, Dimension::automatic(), horizontal ? zero : shift, Dimension::automatic()};
    if (style == get(content)->layout_style) return false;
    set_layout_style(content, std::move(style));
    return true;
}

// Restyles only content that is not yet absolute, using a negative offset floored to 0. A true
// result tells compute_layout to lay out again before measuring ranges.
bool Tree::take_scroll_content_out_of_flow(NodeId root) {
    bool restyled = false;
    for (NodeId id : scroll_views_) {
        if (!is_ancestor_or_self(root, id)) continue;
        const std::span<const NodeId> content = content_children(id);
        if (content.empty() || get(content.front())->layout_style.position == layout::Position::absolute) continue;
        const double offset = std::get<ScrollViewKind>(get(id)->kind).scroll.offset.current();
        restyled |= move_scroll_content(id, std::max(offset, 0.0));
    }
    return restyled;
}

// Clamps each offset to the range measured by the latest layout. For example, offset 500 after the
// content shrinks to a max of 200 becomes 200 and asks for a redraw. The content is then moved to
// the clamped offset.
bool Tree::place_scroll_content(NodeId root) {
    bool restyled = false;
    for (NodeId id : scroll_views_) {
        // Views outside this layout may hold stale boxes.
        if (!is_ancestor_or_self(root, id)) continue;
        const std::optional<double> max = max_scroll(id);
        if (!max) continue;
        Animated<double>& offset = std::get<ScrollViewKind>(layout_record(id)->kind).scroll.offset;
        const double clamped = std::clamp(offset.current(), 0.0, *max);
        if (clamped != offset.current()) {
            offset.write_current(clamped);
            needs_redraw = true;
        }
        restyled |= move_scroll_content(id, clamped);
    }
    return restyled;
}

}  // namespace zal::core
