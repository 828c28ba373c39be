/*
 * Binds Window.show_layer and Window.hide_layer, which show a node of this window as an overlay
 * layer above its content and take it off again. Both resolve the node to a live id of this window
 * and change the tree under one mutable borrow. Any focus change is routed only after that borrow
 * ends. show_layer saves the focused node in the layer's meta, and hide_layer reads it back to
 * decide where focus returns.
 */
#include "engine_py/window/layers.h"

#include <string>

#include <nanobind/stl/string.h>

#include "engine_py/events/dispatch.h"
#include "engine_py/node/handles.h"
#include "engine_py/node/node.h"
#include "engine_py/support/error.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py {

using core::NodeId;

namespace {

void show_layer(PyWindow& self, PyNode& node, PyNode* anchor, const std::string& placement, bool modal,
                bool dismissible) {
    WindowState& window = self.state.check();
    const NodeId layer = live_node_of_window(window.shared, node);
    core::OverlayMeta meta;
    if (anchor) meta.anchor = live_node_of_window(window.shared, *anchor);
    // An unknown placement raises before the tree is touched, so a failed call shows nothing.
    const auto side = core::placement_from_name(placement);
    if (!side) {
        throw nb::value_error(
            ("show_layer: `placement` must be one of: " + values::joined(core::placement_names)).c_str());
    }
    meta.placement = *side;
    meta.modal = modal;
    meta.dismissible = dismissible;

    std::optional<core::Tree::FocusMove> focus_move;
    {
        auto tree = window.shared.tree.borrow_mut();
        // Read under the same borrow that shows the layer; hide_layer later returns focus here.
        meta.focus_return = tree->focused;
        if (!tree->show_layer(window.root, layer, meta)) raise(EngineError::cycle_rejected);
        // A modal layer takes focus as a Tab move would, confined to the layer.
        if (modal) focus_move = tree->move_focus(window.root, false);
    }
    // Routed after the borrow ends, since focus handlers run Python code that may borrow the tree
    // again.
    if (focus_move) dispatch::route_focus(window.shared, focus_move->first, focus_move->second);
}

void hide_layer(PyWindow& self, PyNode& node) {
    WindowState& window = self.state.check();
    const NodeId layer = live_node_of_window(window.shared, node);
    std::optional<NodeId> lost_focus, returning;
    {
        auto tree = window.shared.tree.borrow_mut();
        // Checked before removal: when focus is outside the layer it stays put and no focus event
        // is routed.
        if (tree->focused && tree->is_ancestor_or_self(layer, *tree->focused)) lost_focus = tree->focused;
        const std::optional<core::OverlayMeta> meta = tree->hide_layer(layer);
        if (!meta) throw nb::value_error("hide_layer: this node isn't a shown layer");
        // Focus goes back only to a node still on the window: not into the hidden layer, nor
        // into another layer hidden since or a subtree taken off.
        const std::optional<NodeId> back = meta->focus_return;
        if (lost_focus && back && tree->contains(*back) && tree->root_of(*back) == window.root) {
            returning = back;
            tree->set_focus_to(*back);
        }
    }
    // With no valid saved node, returning stays empty and focus only leaves the layer.
    if (lost_focus) dispatch::route_focus(window.shared, lost_focus, returning);
    node_handles::collect(window.shared, layer);
}

}  // namespace

void bind_window_layers(nb::class_<PyWindow>& window_class) {
    window_class
        .def("show_layer", &show_layer, nb::arg("node"), nb::arg("anchor").none() = nb::none(),
             nb::arg("placement") = "below", nb::arg("modal") = false, nb::arg("dismissible") = true)
        .def("hide_layer", &hide_layer, nb::arg("node"));
}

}  // namespace zal::py
