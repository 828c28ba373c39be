// Hit testing and the engine half of input dispatch: hover, press, click, capture, keys.
#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {

using namespace input;

std::optional<Tree::Hit> Tree::hit_test_at(NodeId id, const geometry::Affine& parent_to_window,
                                           geometry::Point at) const {
    const Node* node = get(id);
    if (!node || !node->visible) return std::nullopt;
    const layout::LayoutBox& box = node->layout.rounded;
    const geometry::Affine transform = parent_to_window * geometry::Affine::translate(box.x, box.y) *
                                       node->paint.local_transform(box.width, box.height);
    // Children first, topmost first; the parent's bounds do not clip them.
    std::vector<NodeId> scratch;
    const auto children = children_in_paint_order(id, scratch);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto hit = hit_test_at(*it, transform, at)) return hit;
    }
    if (!node->hit_testable || std::holds_alternative<TextKind>(node->kind)) return std::nullopt;
    const geometry::Point local = transform.inverse().apply(at);
    if (local.x >= 0 && local.x < box.width && local.y >= 0 && local.y < box.height) return Hit{id, local};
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
    needs_redraw = true;
    return std::visit(
        [&](const auto& e) -> DispatchOutcome {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, PointerMoved>) {
                const std::optional<NodeId> old = hovered;
                update_hover(root, {e.x, e.y});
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
                const std::optional<NodeId> target = hit_test_input(root, at);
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
                const std::optional<NodeId> hit = hit_test_input(root, {e.x, e.y});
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
                for (auto walk = hit_test_input(root, {e.x, e.y}); walk; walk = get(*walk)->parent) {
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
