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
    if (!(local.x >= 0 && local.x < box.width && local.y >= 0 && local.y < box.height)) return false;
    return node.hit_testable && !std::holds_alternative<TextKind>(node.kind);
}

}  // namespace

std::optional<Tree::Hit> Tree::hit_test_at(NodeId id, const geometry::Affine& parent_to_window,
                                           geometry::Point at) const {
    const Node* node = get(id);
    if (!node || !node->visible) return std::nullopt;
    const layout::LayoutBox& box = node->layout.rounded;
    const geometry::Affine transform = parent_to_window * geometry::Affine::translate(box.x, box.y) *
                                       node->paint.local_transform(box.width, box.height);
    return hit_within(*node, transform, transform.inverse().apply(at), at);
}

std::optional<Tree::Hit> Tree::hit_within(const Node& node, const geometry::Affine& to_window,
                                          geometry::Point local, geometry::Point at) const {
    if (!node.children.empty()) {
        // Children first, topmost first; the parent's bounds do not clip them. Most children
        // have no z_index, so the children are first tried in reverse list order, which is then
        // the paint order, in the same pass that notices a z_index; only then are they sorted.
        bool needs_sorting = false;
        std::optional<Hit> hit = hit_child_range(node.children.rbegin(), node.children.rend(), to_window, local, at,
                                                 true, needs_sorting);
        if (needs_sorting) {
            std::vector<NodeId> scratch;
            const auto children = children_in_paint_order(node.id, scratch);
            hit = hit_child_range(children.rbegin(), children.rend(), to_window, local, at, false, needs_sorting);
        }
        if (hit) return hit;
    }
    if (hits_own_box(node, local)) return Hit{node.id, local};
    return std::nullopt;
}

template <typename ChildIt>
std::optional<Tree::Hit> Tree::hit_child_range(ChildIt first, ChildIt last, const geometry::Affine& to_window,
                                               geometry::Point local, geometry::Point at, bool stop_at_z_index,
                                               bool& saw_z_index) const {
    // Node records are large and a wide parent's children are visited in one sweep: ask for
    // the fields a visit reads a few siblings ahead, so the memory loads overlap.
    constexpr ptrdiff_t prefetch_distance = 8;
    for (ChildIt ahead = first; ahead != last && ahead - first < prefetch_distance; ++ahead) {
        prefetch_hit_fields(*ahead);
    }
    for (ChildIt it = first; it != last; ++it) {
        if (last - it > prefetch_distance) prefetch_hit_fields(*(it + prefetch_distance));
        const Node* child = child_of_live_node(*it);
        if (stop_at_z_index && child->z_index != 0) {
            saw_z_index = true;
            return std::nullopt;
        }
        if (!child->visible) continue;
        std::optional<Hit> hit;
        const PaintProperties& paint = child->paint;
        if (paint.scale.current() != 1.0 || paint.rotation_deg.current() != 0.0) {
            hit = hit_test_at(*it, to_window, at);
        } else {
            // A child that is only shifted maps the point by subtraction: no inverse per node,
            // which is what keeps hit testing of wide trees cheap.
            const layout::LayoutBox& box = child->layout.rounded;
            const double dx = box.x + paint.translate_x.current(), dy = box.y + paint.translate_y.current();
            const geometry::Point child_local{local.x - dx, local.y - dy};
            if (child->children.empty()) {
                if (hits_own_box(*child, child_local)) hit = Hit{child->id, child_local};
            } else {
                hit = hit_within(*child, to_window * geometry::Affine::translate(dx, dy), child_local, at);
            }
        }
        if (!hit) continue;
        // The hit stands only if no child still to come reorders the paint order.
        if (stop_at_z_index && std::any_of(std::next(it), last, [&](NodeId id) {
                const Node* rest = get(id);
                return rest && rest->z_index != 0;
            })) {
            saw_z_index = true;
            return std::nullopt;
        }
        return hit;
    }
    return std::nullopt;
}

std::optional<NodeId> Tree::hit_test(NodeId root, geometry::Point at) const {
    const auto hit = hit_test_local(root, at);
    return hit ? std::optional<NodeId>(hit->node) : std::nullopt;
}

std::optional<Tree::Hit> Tree::hit_test_local(NodeId root, geometry::Point at) const {
    return hit_test_at(root, {}, at);
}

std::optional<NodeId> Tree::hit_test_input(NodeId root, geometry::Point at) const {
    const auto topmost_modal = std::find_if(layers.rbegin(), layers.rend(),
                                            [](const auto& layer) { return layer.second.modal; });
    if (topmost_modal == layers.rend()) return hit_test(root, at);
    for (auto it = layers.rbegin(); it != std::next(topmost_modal); ++it) {
        if (auto hit = hit_test_at(it->first, {}, at)) return hit->node;
    }
    return std::nullopt;
}

std::optional<NodeId> Tree::update_hover(NodeId root, geometry::Point at) {
    hovered = hit_test_input(root, at);
    needs_redraw = true;
    return hovered;
}

void Tree::set_pointer_capture(std::optional<NodeId> node) {
    captured = node && contains(*node) ? node : std::nullopt;
}

std::optional<NodeId> Tree::cancel_press() {
    const std::optional<NodeId> was = pressed ? std::optional<NodeId>(pressed->node) : std::nullopt;
    pressed.reset();
    captured.reset();
    return was;
}

DispatchOutcome Tree::activate(NodeId node) const {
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
    return dispatch(root, event, at ? hit_test_input(root, *at) : std::nullopt);
}

DispatchOutcome Tree::dispatch(NodeId root, const InputEvent& event, std::optional<NodeId> input_hit) {
    needs_redraw = true;
    return std::visit(
        [&](const auto& e) -> DispatchOutcome {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, PointerMoved>) {
                const std::optional<NodeId> old = hovered;
                hovered = input_hit;
                drag_scrollbar_thumb({e.x, e.y});
                if (old != hovered) return Hover{old, hovered};
                return NoOutcome{};
            } else if constexpr (std::is_same_v<E, PointerPressed>) {
                const geometry::Point at{e.x, e.y};
                // Presses outside dismissible layers dismiss them and reach nothing beneath.
                std::vector<NodeId> dismissed;
                for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
                    if (hits_layer_or_anchor(*it, at)) break;
                    if (it->second.dismissible) dismissed.push_back(it->first);
                    if (it->second.modal) break;
                }
                if (!dismissed.empty() || press_blocked_by_modal_overlay(at)) {
                    pending_dismiss.insert(pending_dismiss.end(), dismissed.begin(), dismissed.end());
                    pressed.reset();
                    return NoOutcome{};
                }
                const std::optional<NodeId> target = input_hit;
                if (e.button == button::primary && target) {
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
                pressed = Press{e.button, *target};
                if (e.button > button::secondary) return NoOutcome{};
                std::optional<NodeId> to_focus;
                const Node* hit = get(*target);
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
                if (pressed && pressed->button == e.button && hit == pressed->node) {
                    if (e.button == button::primary) outcome = Click{pressed->node};
                    if (e.button == button::secondary) outcome = SecondaryClick{pressed->node};
                }
                pressed.reset();
                if (e.button == button::primary) end_scrollbar_thumb_drag();
                return outcome;
            } else if constexpr (std::is_same_v<E, KeyPressed>) {
                if (focused && contains(*focused) && std::holds_alternative<TextInputKind>(get(*focused)->kind)) {
                    if (auto handled = dispatch_text_field_key(*focused, e.key, e.shift)) return *handled;
                }
                switch (e.key) {
                    case NamedKey::tab: return focus_outcome(move_focus(root, e.shift));
                    case NamedKey::enter:
                    case NamedKey::space:
                        if (focused && contains(*focused)) return Click{*focused};
                        return NoOutcome{};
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
                const double scale = e.unit == WheelUnit::lines ? pixels_per_line : 1.0;
                const double dx = -e.delta_x * scale, dy = -e.delta_y * scale;
                for (auto walk = input_hit; walk; walk = get(*walk)->parent) {
                    if (scroll_by_wheel(*walk, dx, dy)) break;
                }
                return NoOutcome{};
            } else if constexpr (std::is_same_v<E, Resized>) {
                if (const Node* node = get(root)) {
                    layout::LayoutStyle style = node->layout_style;
                    style.size = {layout::Dimension::length(e.width), layout::Dimension::length(e.height)};
                    set_layout_style(root, std::move(style));
                }
                return NoOutcome{};
            } else if constexpr (std::is_same_v<E, PointerLeft>) {
                const std::optional<NodeId> old = hovered;
                hovered.reset();
                if (old) return Hover{old, std::nullopt};
                return NoOutcome{};
            } else {
                return NoOutcome{};
            }
        },
        event);
}

}  // namespace zal::core
