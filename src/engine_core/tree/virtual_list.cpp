// Virtual-list rows: which indices the viewport shows, releasing and adopting row nodes, and
// the layout pass that places the materialised rows. Only visible rows are ever touched, so
// the cost follows the viewport, not the row count.
#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {
namespace {

// Yields the list state only for a live node of virtual-list kind, and null otherwise, so callers
// test a single pointer.
const VirtualListState* list_state(const Node* node) {
    const auto* list = node ? std::get_if<VirtualListKind>(&node->kind) : nullptr;
    return list ? &list->list : nullptr;
}

// The smallest index in [0, n] for which `past` holds; `past` turns true once and stays so.
template <typename Past>
uint64_t first_index_where(uint64_t n, Past&& past) {
    // Binary search over [0, n): with n = 5 and `past` true from 3, mid 2 fails (low 3), mid 4
    // holds (high 4), mid 3 holds (high 3), giving 3; it gives n when `past` never holds, and it
    // relies on row_start growing with the index.
    uint64_t low = 0, high = n;
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (past(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

}  // namespace

std::vector<NodeId> Tree::virtual_lists_under(NodeId root) const {
    std::vector<NodeId> lists;
    for (const NodeId id : virtual_lists_) {
        if (is_ancestor_or_self(root, id)) lists.push_back(id);
    }
    return lists;
}

std::pair<uint64_t, uint64_t> Tree::virtual_list_visible(NodeId id) const {
    const Node* node = get(id);
    const VirtualListState* list = list_state(node);
    if (!list || list->item_count == 0) return {0, 0};
    const uint64_t n = list->item_count;
    const double top = list->offset.current();
    const double bottom = top + double(node->layout.rounded.height);
    // The first row whose end passes the top, and the first row starting at or below the bottom:
    // with 20-pixel rows, top 30 and height 50, first is 1 and last is 4, so rows 1 to 3 cover 20
    // to 80.
    const uint64_t first = first_index_where(n, [&](uint64_t i) { return list->row_start(i + 1) > top; });
    const uint64_t last = first_index_where(n, [&](uint64_t i) { return list->row_start(i) >= bottom; });
    // An offset past the last row can give last below first; the max keeps the range empty rather
    // than inverted.
    return {first, std::max(last, first)};
}

std::vector<NodeId> Tree::virtual_list_release_outside(NodeId id, uint64_t first, uint64_t last) {
    std::vector<NodeId> unlinked;
    Node* node = node_at(id);
    auto* kind = node ? std::get_if<VirtualListKind>(&node->kind) : nullptr;
    if (!kind) return unlinked;
    std::map<uint64_t, NodeId>& rows = kind->list.rows;
    std::vector<NodeId> released;
    const auto release = [&](std::map<uint64_t, NodeId>::iterator from, std::map<uint64_t, NodeId>::iterator to) {
        for (auto it = from; it != to; ++it) released.push_back(it->second);
        return rows.erase(from, to);
    };
    // Drops the entries below `first`, then those at or past `last`; the max keeps the second
    // range from starting before the first.
    release(rows.begin(), rows.lower_bound(first));
    release(rows.lower_bound(std::max(first, last)), rows.end());
    // A kept row that Python destroyed or moved elsewhere is shown no more: forget it, so
    // that its index is materialised again.
    for (auto it = rows.begin(); it != rows.end();) {
        const Node* row = get(it->second);
        // `release` erases one entry and gives the iterator after it, so the walk goes on from
        // there.
        it = row && row->parent == id ? std::next(it) : release(it, std::next(it));
    }
    // Only rows still parented to this list are unlinked and reported; a destroyed or moved row
    // was only forgotten from the map. Interaction state is cleared so focus or hover does not
    // name a detached row.
    for (const NodeId row : released) {
        const Node* record = get(row);
        if (!record || record->parent != id) continue;
        needs_redraw = true;
        unlink(id, row);
        forget_interaction_in(row);
        unlinked.push_back(row);
    }
    return unlinked;
}

bool Tree::virtual_list_adopt(NodeId id, uint64_t index, NodeId row) {
    const VirtualListState* list = list_state(get(id));
    const Node* record = get(row);
    if (!list || !record || index >= list->item_count) return false;
    if (std::holds_alternative<ContainerKind>(record->kind) || is_layer(row)) return false;
    // Adopting the row already shown at this index succeeds and changes nothing; another row at
    // the index refuses.
    if (const auto shown = list->rows.find(index); shown != list->rows.end()) return shown->second == row;
    if (record->parent == id) {
        const bool other_row = std::any_of(list->rows.begin(), list->rows.end(),
                                           [row](const auto& entry) { return entry.second == row; });
        if (other_row) return false;
    }
    // The row's height comes from the gap between consecutive row starts.
    const double height = list->row_start(index + 1) - list->row_start(index);
    if (!try_add_child(id, row)) return false;
    // The child is linked before it is restyled, so a refused cycle leaves the row's style
    // untouched.
    layout::LayoutStyle style = get(row)->layout_style;
    style.size = {layout::Dimension::percent(1.0f), layout::Dimension::length(float(height))};
    set_layout_style(row, std::move(style));
    // node_at is used because the map is being changed, which counts as a change of the list.
    std::get<VirtualListKind>(node_at(id)->kind).list.rows.emplace(index, row);
    return true;
}

bool Tree::place_virtual_list_rows(NodeId root) {
    using layout::Dimension;
    bool restyled = false;
    for (const NodeId id : virtual_lists_) {
        if (!is_ancestor_or_self(root, id)) continue;
        const Node& node = *get(id);
        const VirtualListState& list = std::get<VirtualListKind>(node.kind).list;
        // A list whose rows shrank, or whose box grew, keeps showing rows: the offset stays
        // within them as a scroll view's does.
        const double max_offset = std::max(list.total_extent() - double(node.layout.rounded.height), 0.0);
        // layout_record asks for no redraw, so the redraw is requested here.
        if (list.offset.current() > max_offset) {
            std::get<VirtualListKind>(layout_record(id)->kind).list.offset.write_current(max_offset);
            needs_redraw = true;
        }
        const double offset = list.offset.current();
        for (const auto& [index, row] : list.rows) {
            const Node* record = get(row);
            if (!record || record->parent != id) continue;
            layout::LayoutStyle style = record->layout_style;
            style.position = layout::Position::absolute;
            // Each row is positioned absolutely at its row start minus the offset: a row starting
            // at 200 under an offset of 150 is placed at 50.
            style.inset = {Dimension::length(0.0f), Dimension::automatic(),
                           Dimension::length(float(list.row_start(index) - offset)), Dimension::automatic()};
            // An unchanged style is skipped so the row is not sent back for re-layout.
            if (style == record->layout_style) continue;
            set_layout_style(row, std::move(style));
            restyled = true;
        }
    }
    return restyled;
}

}  // namespace zal::core
