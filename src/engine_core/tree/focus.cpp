// Keyboard focus: focusing, clearing, and Tab order within the current scope.
#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {

// Nodes not in the tree are refused. Refocusing the focused node changes nothing but still
// requests a redraw, and a real change scrolls the node into view and returns the old and new
// focus.
std::optional<Tree::FocusMove> Tree::set_focus_to(NodeId node) {
    if (!contains(node)) return std::nullopt;
    needs_redraw = true;
    if (focused == node) return std::nullopt;
    const std::optional<NodeId> old = focused;
    focused = node;
    scroll_into_view(node);
    return FocusMove{old, node};
}

std::optional<Tree::FocusMove> Tree::clear_focus() {
    needs_redraw = true;
    if (!focused) return std::nullopt;
    const std::optional<NodeId> old = focused;
    focused.reset();
    return FocusMove{old, std::nullopt};
}

// Depth-first preorder with an explicit stack; children are pushed in reverse so they pop in tree
// order. An invisible node hides its subtree, and with skip_layers the layers directly under the
// scope are left out.
void Tree::collect_interactive(NodeId scope, bool skip_layers, std::vector<NodeId>& out) const {
    std::vector<NodeId> stack{scope};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* node = get(id);
        if (!node || !node->visible) continue;
        if (node->access.is_focusable() && node->access.tab_index >= 0) out.push_back(id);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            if (skip_layers && id == scope && is_layer(*it)) continue;
            stack.push_back(*it);
        }
    }
}

// The scope is the topmost modal layer, or else the layer holding the current focus, or else root.
std::optional<Tree::FocusMove> Tree::move_focus(NodeId root, bool backwards) {
    needs_redraw = true;
    NodeId scope = root;
    bool in_layer = false;
    if (auto modal = std::find_if(layers.rbegin(), layers.rend(), [](const auto& l) { return l.second.modal; });
        modal != layers.rend()) {
        scope = modal->first;
        in_layer = true;
    } else if (focused) {
        for (const Node* walk = get(*focused); walk; walk = walk->parent ? get(*walk->parent) : nullptr) {
            if (is_layer(walk->id)) {
                scope = walk->id;
                in_layer = true;
                break;
            }
        }
    }
    std::vector<NodeId> candidates;
    collect_interactive(scope, !in_layer, candidates);
    // Positive tab indexes sort first by value, and the rest follow; the stable sort keeps tree
    // order among equal keys.
    const auto key = [this](NodeId id) {
        const int32_t tab = get(id)->access.tab_index;
        return tab > 0 ? std::pair{0, tab} : std::pair{1, 0};
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](NodeId a, NodeId b) { return key(a) < key(b); });
    // Focus is cleared when there is no candidate.
    if (candidates.empty()) return clear_focus();
    const size_t n = candidates.size();
    size_t next;
    // Focus outside the candidates starts at the first, or the last when going backwards;
    // otherwise the index wraps, so i 0 of 4 going backwards gives 3.
    const auto current = focused ? std::find(candidates.begin(), candidates.end(), *focused) : candidates.end();
    if (current != candidates.end()) {
        const size_t i = size_t(current - candidates.begin());
        next = backwards ? (i + n - 1) % n : (i + 1) % n;
    } else {
        next = backwards ? n - 1 : 0;
    }
    return set_focus_to(candidates[next]);
}

}  // namespace zal::core
