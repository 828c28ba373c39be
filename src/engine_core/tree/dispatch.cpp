// Hit testing and the engine half of input dispatch: hover, press, click, capture, keys.
#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {

using namespace input;

namespace {

// Whether the node itself (not its children) takes a hit at this local point.
bool hits_own_box(const Node& node, geometry::Point local) {
    // The box first: most nodes a hit test visits miss, and the kind lies elsewhere in the record.
    const layout::LayoutBox& box = node.layout.rounded;
    // Half-open box test: a point at x == width misses, so two adjacent siblings never both take
    // the same point.
    if (!(local.x >= 0 && local.x < box.width && local.y >= 0 && local.y < box.height)) return false;
    // Text nodes never take a hit themselves, so a press on a label falls through to its parent.
    return node.hit_testable && !std::holds_alternative<TextKind>(node.kind);
}

}  // namespace

// Builds the node's full transform to window space (parent, layout offset, paint transform) and
// inverts it once to bring the window point into the node's space. It is used for a root and for
// any scaled or rotated child.
std::optional<Tree::Hit> Tree::hit_test_at(NodeId id, const geometry::Affine& parent_to_window,
                                           geometry::Point at) const {
    const Node* node = get(id);
    // An invisible node hides its whole subtree from hits.
    if (!node || !node->visible) return std::nullopt;
    const layout::LayoutBox& box = node->layout.rounded;
    const geometry::Affine transform = parent_to_window * geometry::Affine::translate(box.x, box.y) *
                                       node->paint.local_transform(box.width, box.height);
    return hit_within(*node, transform, transform.inverse().apply(at), at);
}

// local is the point in node's own space and at is the same point in window space; to_window is
// carried along so a transformed descendant can restart from window coordinates through
// hit_test_at.
std::optional<Tree::Hit> Tree::hit_within(const Node& node, const geometry::Affine& to_window,
                                          geometry::Point local, geometry::Point at) const {
    // Reading the extents may first refresh stale ones, so pending changes take effect at this
    // point.
    const std::vector<HitExtent>& extents = hit_extents();
    if (!node.children.empty()) {
        // Children first, topmost first; the parent's bounds do not clip them.
        std::vector<NodeId> scratch;
        // Paint order is built only when some child has a z-index; otherwise the children vector
        // already is the paint order.
        const std::span<const NodeId> children = extents[node.id.slot].children_have_z_index
                                                     ? children_in_paint_order(node.id, scratch)
                                                     : std::span<const NodeId>(node.children);
        // Walking in reverse tests the last-painted, topmost child first, and the first hit
        // returned wins.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            // The extent, given in this node's space, bounds the child and all its descendants, so
            // a miss prunes the whole subtree without reading the child's record.
            if (!extents[it->slot].contains(local)) continue;
            const Node* child = get(*it);
            if (!child || !child->visible) continue;
            const PaintProperties& paint = child->paint;
            // Scale or rotation needs the full inverse transform; pure translation is handled
            // below.
            if (paint.scale.current() != 1.0 || paint.rotation_deg.current() != 0.0) {
                if (auto hit = hit_test_at(*it, to_window, at)) return hit;
                continue;
            }
            // A child that is only shifted maps the point by subtraction: no inverse per node.
            const layout::LayoutBox& box = child->layout.rounded;
            // For example, box.x 10 and translate_x 5 give dx 15, so local x 40 becomes 25 in the
            // child.
            const double dx = box.x + paint.translate_x.current(), dy = box.y + paint.translate_y.current();
            const geometry::Affine child_to_window = to_window * geometry::Affine::translate(dx, dy);
            if (auto hit = hit_within(*child, child_to_window, {local.x - dx, local.y - dy}, at)) return hit;
        }
    }
    // This is reached only when no child took the hit, so a parent is hit underneath its children.
    if (hits_own_box(node, local)) return Hit{node.id, local};
    return std::nullopt;
}

// Computes a node's hit bounds in its parent's space from its own box and its children's entries
// in extents, so children must be filled in before their parents.
Tree::HitExtent Tree::extent_of(const Node& node, const std::vector<HitExtent>& extents) const {
    HitExtent extent;
    // An invisible node gets the default extent, which callers read as empty when max lies below
    // min.
    if (!node.visible) return extent;
    const layout::LayoutBox& box = node.layout.rounded;
    // The bounds in the node's own space: its box, when it can be hit, and its children.
    // (A custom hit shape that reaches past the box has to be included here too.)
    double min_x = 0.0, min_y = 0.0, max_x = -1.0, max_y = -1.0;
    const auto include = [&](double x0, double y0, double x1, double y1) {
        if (max_x < min_x) {
            min_x = x0, min_y = y0, max_x = x1, max_y = y1;
        } else {
            min_x = std::min(min_x, x0), min_y = std::min(min_y, y0);
            max_x = std::max(max_x, x1), max_y = std::max(max_y, y1);
        }
    };
    // This follows the same rule as hits_own_box, and zero-size boxes add nothing.
    if (node.hit_testable && !std::holds_alternative<TextKind>(node.kind) && box.width > 0 && box.height > 0) {
        include(0.0, 0.0, box.width, box.height);
    }
    for (const NodeId child : node.children) {
        const HitExtent& inner = extents[child.slot];
        // Children with empty extents are skipped rather than stretching the bounds toward the
        // origin.
        if (inner.max_x >= inner.min_x) include(inner.min_x, inner.min_y, inner.max_x, inner.max_y);
        // The z-index flag is recorded here so hit_within knows whether it needs paint order.
        if (const Node* record = get(child); record && record->z_index != 0) extent.children_have_z_index = true;
    }
    // With no hittable box and no hittable child, the extent stays empty.
    if (max_x < min_x) return extent;
    const geometry::Affine to_parent =
        geometry::Affine::translate(box.x, box.y) * node.paint.local_transform(box.width, box.height);
    bool first = true;
    // All four corners are mapped because a rotation can make any of them the extreme; their
    // axis-aligned bounds can exceed the actual shape.
    for (const geometry::Point corner : {geometry::Point{min_x, min_y}, geometry::Point{max_x, min_y},
                                         geometry::Point{min_x, max_y}, geometry::Point{max_x, max_y}}) {
        const geometry::Point p = to_parent.apply(corner);
        extent.min_x = first ? p.x : std::min(extent.min_x, p.x);
        extent.min_y = first ? p.y : std::min(extent.min_y, p.y);
        extent.max_x = first ? p.x : std::max(extent.max_x, p.x);
        extent.max_y = first ? p.y : std::max(extent.max_y, p.y);
        first = false;
    }
    return extent;
}

// Queues a node for extent refresh at most once; mark 1 means queued.
void Tree::note_change(NodeId id) {
    // The marks grow to cover every slot that exists now, not just id.
    if (extent_marks_.size() <= id.slot) extent_marks_.resize(slots_.size(), 0);
    if (extent_marks_[id.slot]) return;
    extent_marks_[id.slot] = 1;
    stale_extents_.push_back(id.slot);
}

// Recomputes every extent using an explicit stack of (node, next child index) pairs, pushing
// children one at a time so a node is computed only after all its children.
void Tree::rebuild_all_extents() const {
    extents_.assign(slots_.size(), HitExtent{});
    // Children before parents, from every top of the arena, without recursion.
    std::vector<std::pair<NodeId, size_t>> stack;
    for (const Slot& slot : slots_) {
        // Only parentless nodes start a walk; every attached node is reached from its top.
        if (!slot.node || slot.node->parent) continue;
        stack.emplace_back(slot.node->id, 0);
        while (!stack.empty()) {
            // The binding is a reference, so next_child++ advances the stored entry; it is not
            // touched after the emplace_back that may reallocate.
            auto& [id, next_child] = stack.back();
            const Node& node = *get(id);
            if (next_child < node.children.size()) {
                const NodeId child = node.children[next_child++];
                stack.emplace_back(child, 0);
                continue;
            }
            // All children are done at this point, so their extents are current when extent_of
            // reads them.
            extents_[id.slot] = extent_of(node, extents_);
            stack.pop_back();
        }
    }
}

// Extents are refreshed lazily on read; when no node changed there is nothing to do.
const std::vector<Tree::HitExtent>& Tree::hit_extents() const {
    if (stale_extents_.empty()) return extents_;
    if (extents_.size() < slots_.size()) extents_.resize(slots_.size());
    // Beyond one eighth of the slots plus 64, a full rebuild replaces walking the ancestors of
    // each change; for example, 800 slots allow up to 164 stale entries.
    if (stale_extents_.size() > slots_.size() / 8 + 64) {
        rebuild_all_extents();
    } else {
        // The changed nodes and every ancestor of them, each once, deepest first.
        std::vector<std::pair<size_t, const Node*>> affected;
        for (const uint32_t slot : stale_extents_) {
            for (const Node* node = slots_[slot].node ? &*slots_[slot].node : nullptr; node;
                 node = node->parent ? get(*node->parent) : nullptr) {
                // Mark 2 means already collected; reaching one stops the climb, because its
                // ancestors were collected along with it.
                if (extent_marks_[node->id.slot] == 2) break;
                extent_marks_[node->id.slot] = 2;
                affected.emplace_back(0, node);
            }
        }
        // Depth is the number of parent steps to the top; sorting deepest first places every child
        // before its parent, so extent_of reads fresh child extents.
        for (auto& [depth, node] : affected)
            for (const Node* up = node; up->parent; up = get(*up->parent)) ++depth;
        std::sort(affected.begin(), affected.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [depth, node] : affected) {
            extents_[node->id.slot] = extent_of(*node, extents_);
            // Each collected mark is reset once its extent is computed.
            extent_marks_[node->id.slot] = 0;
        }
    }
    // Queued marks are reset as well, which covers slots whose node is gone and was therefore
    // never collected.
    for (const uint32_t slot : stale_extents_) extent_marks_[slot] = 0;
    stale_extents_.clear();
    return extents_;
}

std::optional<NodeId> Tree::hit_test(NodeId root, geometry::Point at) const {
    const auto hit = hit_test_local(root, at);
    return hit ? std::optional<NodeId>(hit->node) : std::nullopt;
}

std::optional<Tree::Hit> Tree::hit_test_local(NodeId root, geometry::Point at) const {
    return hit_test_at(root, {}, at);
}

// With no modal layer the whole root is searched. Otherwise only the layers from the top down to
// the topmost modal are searched, so nothing beneath a modal can be hovered or pressed.
std::optional<NodeId> Tree::hit_test_input(NodeId root, geometry::Point at) const {
    const auto topmost_modal = std::find_if(layers.rbegin(), layers.rend(),
                                            [](const auto& layer) { return layer.second.modal; });
    if (topmost_modal == layers.rend()) return hit_test(root, at);
    // std::next on a reverse iterator steps one layer further down, so the modal layer itself is
    // included.
    for (auto it = layers.rbegin(); it != std::next(topmost_modal); ++it) {
        if (auto hit = hit_test_at(it->first, {}, at)) return hit->node;
    }
    return std::nullopt;
}

std::optional<NodeId> Tree::update_hover(NodeId root, geometry::Point at) {
    hovered = hit_test_input(root, at);
    // A redraw is requested even when the hovered node did not change.
    needs_redraw = true;
    return hovered;
}

void Tree::set_pointer_capture(std::optional<NodeId> node) {
    // A node that is no longer in the tree clears capture instead of holding a dead id.
    captured = node && contains(*node) ? node : std::nullopt;
}

std::optional<NodeId> Tree::cancel_press() {
    // Returns the node that was pressed so the caller can report the cancelled press; pointer
    // capture ends along with it.
    const std::optional<NodeId> was = pressed ? std::optional<NodeId>(pressed->node) : std::nullopt;
    pressed.reset();
    captured.reset();
    return was;
}

DispatchOutcome Tree::activate(NodeId node) const {
    // Activation from code yields the same Click that a primary release on the pressed node would.
    if (contains(node)) return Click{node};
    return NoOutcome{};
}

namespace {

DispatchOutcome focus_outcome(const std::optional<Tree::FocusMove>& move) {
    if (!move) return NoOutcome{};
    return FocusChange{move->first, move->second};
}

}  // namespace

DispatchOutcome Tree::dispatch(NodeId root, const InputEvent& event) {
    const std::optional<geometry::Point> at = pointer_position(event);
    // Events without a pointer position, such as keys and text, are dispatched with no hit.
    return dispatch(root, event, at ? hit_test_input(root, *at) : std::nullopt);
}

// input_hit is the node under the pointer after modal blocking. Each event kind updates hover,
// press, focus, scroll or layout and reports one outcome, and every event requests a redraw.
DispatchOutcome Tree::dispatch(NodeId root, const InputEvent& event, std::optional<NodeId> input_hit) {
    needs_redraw = true;
    return std::visit(
        [&](const auto& e) -> DispatchOutcome {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, PointerMoved>) {
                const std::optional<NodeId> old = hovered;
                hovered = input_hit;
                // A grabbed scrollbar thumb follows every move.
                drag_scrollbar_thumb({e.x, e.y});
                // Hover is reported only when the hovered node changes.
                if (old != hovered) return Hover{old, hovered};
                return NoOutcome{};
            } else if constexpr (std::is_same_v<E, PointerPressed>) {
                const geometry::Point at{e.x, e.y};
                // Presses outside dismissible layers dismiss them and reach nothing beneath.
                std::vector<NodeId> dismissed;
                // The scan runs from the topmost layer down. A press on a layer or its anchor
                // stops it, missed dismissible layers are gathered, and a modal layer ends the
                // scan after being checked, which leaves the layers below it alone.
                for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
                    if (hits_layer_or_anchor(*it, at)) break;
                    if (it->second.dismissible) dismissed.push_back(it->first);
                    if (it->second.modal) break;
                }
                // Dismissal is deferred through pending_dismiss; the press is swallowed and any
                // earlier press is forgotten.
                if (!dismissed.empty() || press_blocked_by_modal_overlay(at)) {
                    pending_dismiss.insert(pending_dismiss.end(), dismissed.begin(), dismissed.end());
                    pressed.reset();
                    return NoOutcome{};
                }
                const std::optional<NodeId> target = input_hit;
                if (e.button == button::primary && target) {
                    // The hit node or any of its ancestors may own a scrollbar whose thumb this
                    // press grabs, and a grab swallows the press.
                    for (const Node* walk = get(*target); walk; walk = walk->parent ? get(*walk->parent) : nullptr) {
                        if (grab_scrollbar_thumb(walk->id, at)) {
                            pressed.reset();
                            return NoOutcome{};
                        }
                    }
                }
                if (!target) {
                    pressed.reset();
                    return NoOutcome{};
                }
                // A press with a target is recorded for any button so the release can match it,
                // but only primary and secondary presses go on to move focus.
                pressed = Press{e.button, *target};
                if (e.button > button::secondary) return NoOutcome{};
                std::optional<NodeId> to_focus;
                const Node* hit = get(*target);
                // Text inputs and terminals take focus themselves; other nodes hand focus to the
                // nearest node, starting with themselves and moving up, whose focusable is set to
                // true.
                if (std::holds_alternative<TextInputKind>(hit->kind) || std::holds_alternative<TerminalKind>(hit->kind)) {
                    to_focus = *target;
                } else {
                    for (const Node* walk = hit; walk; walk = walk->parent ? get(*walk->parent) : nullptr) {
                        if (walk->access.focusable == true) {
                            to_focus = walk->id;
                            break;
                        }
                    }
                }
                if (!to_focus) return NoOutcome{};
                return focus_outcome(set_focus_to(*to_focus));
            } else if constexpr (std::is_same_v<E, PointerReleased>) {
                const std::optional<NodeId> hit = input_hit;
                DispatchOutcome outcome = NoOutcome{};
                // A click needs the same button released over the same node that was pressed;
                // releasing elsewhere only drops the press.
                if (pressed && pressed->button == e.button && hit == pressed->node) {
                    if (e.button == button::primary) outcome = Click{pressed->node};
                    if (e.button == button::secondary) outcome = SecondaryClick{pressed->node};
                }
                pressed.reset();
                // A thumb drag ends on primary release even though grabbing reset pressed.
                if (e.button == button::primary) end_scrollbar_thumb_drag();
                return outcome;
            } else if constexpr (std::is_same_v<E, KeyPressed>) {
                // A focused text input sees keys first; keys it does not handle fall through to
                // Tab, Enter, Space and Escape.
                if (focused && contains(*focused) && std::holds_alternative<TextInputKind>(get(*focused)->kind)) {
                    if (auto handled = dispatch_text_field_key(*focused, e.key, e.shift)) return *handled;
                }
                switch (e.key) {
                    case NamedKey::tab: return focus_outcome(move_focus(root, e.shift));
                    case NamedKey::enter:
                    case NamedKey::space:
                        // Enter and Space activate the focused node as a click.
                        if (focused && contains(*focused)) return Click{*focused};
                        return NoOutcome{};
                    // Escape queues only the topmost dismissible layer.
                    case NamedKey::escape: dismiss_escapable_overlays(); return NoOutcome{};
                    default: return NoOutcome{};
                }
            } else if constexpr (std::is_same_v<E, Text>) {
                if (focused && contains(*focused) && std::holds_alternative<TextInputKind>(get(*focused)->kind)) {
                    return insert_text(*focused, e.text);
                }
                return NoOutcome{};
            } else if constexpr (std::is_same_v<E, Preedit>) {
                if (focused && contains(*focused) && std::holds_alternative<TextInputKind>(get(*focused)->kind)) {
                    set_preedit(*focused, e.text);
                }
                return NoOutcome{};
            } else if constexpr (std::is_same_v<E, Wheel>) {
                // Line units become pixels and the deltas are negated; with pixels_per_line at 16,
                // delta_y 3 gives dy -48.
                const double scale = e.unit == WheelUnit::lines ? pixels_per_line : 1.0;
                const double dx = -e.delta_x * scale, dy = -e.delta_y * scale;
                // The wheel bubbles from the hit node up through its parents until one scrolls,
                // and stops at the first terminal.
                for (auto walk = input_hit; walk; walk = get(*walk)->parent) {
                    // A terminal takes the wheel for its history (moved by the binding).
                    if (std::holds_alternative<TerminalKind>(get(*walk)->kind)) break;
                    if (scroll_by_wheel(*walk, dx, dy)) break;
                }
                return NoOutcome{};
            } else if constexpr (std::is_same_v<E, Resized>) {
                if (const Node* node = get(root)) {
                    layout::LayoutStyle style = node->layout_style;
                    // Resizing sets the root's layout size to the new window size.
                    style.size = {layout::Dimension::length(e.width), layout::Dimension::length(e.height)};
                    set_layout_style(root, std::move(style));
                }
                return NoOutcome{};
            } else if constexpr (std::is_same_v<E, PointerLeft>) {
                const std::optional<NodeId> old = hovered;
                hovered.reset();
                // Leaving the window clears hover and reports it only if something was hovered.
                if (old) return Hover{old, std::nullopt};
                return NoOutcome{};
            } else {
                return NoOutcome{};
            }
        },
        event);
}

}  // namespace zal::core
