// Window.add_dock_zone, dock_panel, set_active_panel, undock_panel and start_panel_drag, and the
// dock_target/dock_drop reports of a panel drag.
#include "engine_py/window/dock.h"

#include <string>
#include <vector>

#include <nanobind/stl/string.h>

#include "engine_core/support/text_quote.h"
#include "engine_py/events/dispatch.h"
#include "engine_py/node/handles.h"
#include "engine_py/node/node.h"
#include "engine_py/support/error.h"

namespace nb = nanobind;

namespace zal::py {

using core::DockRefusal;
using core::DockSide;
using core::NodeId;
using listeners::WindowEventType;
namespace input = core::input;

namespace {

// An unknown word raises ValueError listing the five accepted sides.
DockSide parse_side(const std::string& text) {
    if (const auto side = core::parse_dock_side(text)) return *side;
    throw nb::value_error(("unknown dock side " + core::quoted(text) +
                           " -- expected one of \"left\", \"right\", \"top\", \"bottom\", \"center\"")
                              .c_str());
}

// Raises the error of a refusal every docking operation can meet.
[[noreturn]] void raise_refusal(DockRefusal refusal, DockSide side) {
    // no_zone, cycle and window_root each get their own error. index_out_of_range and not_docked
    // fall through to the generic message; set_active_panel handles index_out_of_range itself.
    switch (refusal) {
        case DockRefusal::no_zone:
            throw nb::value_error(
                ("no dock zone registered for " + std::string(core::dock_side_message_name(side))).c_str());
        case DockRefusal::cycle: raise(EngineError::cycle_rejected);
        case DockRefusal::window_root: throw nb::value_error("the window root cannot be added to another node");
        case DockRefusal::index_out_of_range:
        case DockRefusal::not_docked: break;
    }
    throw nb::value_error("unexpected docking refusal");
}

// Returns None when there is no side, else the side's word as a str.
nb::object side_object(std::optional<DockSide> side) {
    if (!side) return nb::none();
    const std::string_view word = core::dock_side_word(*side);
    return nb::str(word.data(), word.size());
}

void add_dock_zone(PyWindow& self, const std::string& side_word, PyNode& container, double size) {
    WindowState& window = self.state.check();
    const DockSide side = parse_side(side_word);
    const NodeId container_id = live_node_of_window(window.shared, container);
    std::vector<NodeId> released;
    {
        // The mutable tree borrow ends with this block, before anything else here touches
        // window.shared.
        auto tree = window.shared.tree.borrow_mut();
        released = window.dock.add_dock_zone(*tree, side, container_id, size);
    }
    // The hidden panels of a replaced zone that no handle names are freed now.
    for (const NodeId panel : released) node_handles::collect(window.shared, panel);
}

void dock_panel(PyWindow& self, const std::string& side_word, PyNode& panel) {
    WindowState& window = self.state.check();
    const DockSide side = parse_side(side_word);
    const NodeId panel_id = live_node_of_window(window.shared, panel);
    std::optional<DockRefusal> refusal;
    NodeId old_root;
    {
        auto tree = window.shared.tree.borrow_mut();
        // The panel's root is recorded before docking, because docking moves the panel out of that
        // subtree.
        old_root = tree->root_of(panel_id);
        refusal = window.dock.dock_panel(*tree, side, panel_id);
    }
    // Refusals are raised only after the tree borrow has ended.
    if (refusal) raise_refusal(*refusal, side);
    // Taken out of a detached subtree, the panel may have been all that kept the rest alive.
    if (old_root != panel_id) node_handles::collect(window.shared, old_root);
}

void set_active_panel(PyWindow& self, const std::string& side_word, size_t index) {
    WindowState& window = self.state.check();
    const DockSide side = parse_side(side_word);
    std::optional<DockRefusal> refusal;
    {
        auto tree = window.shared.tree.borrow_mut();
        refusal = window.dock.set_active_panel(*tree, side, index);
    }
    // Out-of-range gets a detailed message with the zone's panel count, e.g. index 3 for "left"
    // with 2 panels; this reads the zone for that side.
    if (refusal == DockRefusal::index_out_of_range) {
        const size_t count = window.dock.layout.zone(side)->panels.size();
        throw nb::value_error(("set_active_panel: index " + std::to_string(index) + " out of range for " +
                               core::quoted(core::dock_side_word(side)) + "'s " + std::to_string(count) +
                               " panel(s)")
                                  .c_str());
    }
    // Any other refusal, such as no_zone, goes through the shared messages.
    if (refusal) raise_refusal(*refusal, side);
}

void undock_panel(PyWindow& self, PyNode& panel) {
    WindowState& window = self.state.check();
    const NodeId panel_id = node_of_window(window.shared, panel);
    bool docked;
    {
        auto tree = window.shared.tree.borrow_mut();
        // undock_panel's result is truthy on refusal, hence the negation.
        docked = !window.dock.undock_panel(*tree, panel_id);
    }
    if (!docked) throw nb::value_error("undock_panel: that node isn't a docked panel");
}

void start_panel_drag(PyWindow& self, PyNode& panel) {
    WindowState& window = self.state.check();
    const NodeId panel_id = node_of_window(window.shared, panel);
    bool started;
    {
        auto tree = window.shared.tree.borrow_mut();
        // start_drag answers false for a node that is not a docked panel.
        started = window.dock.start_drag(*tree, panel_id);
    }
    if (!started) {
        throw nb::value_error("start_panel_drag: that node isn't a docked panel -- dock it with dock_panel first");
    }
}

// A new handle for the dropped panel; None, with the failure logged, when none can be made.
nb::object dropped_panel_handle(const WindowState& window, NodeId panel) {
    // A failure to make the handle is logged and yields None, so dock_drop is still delivered,
    // with panel None.
    try {
        return make_node_handle(panel, window.shared);
    } catch (nb::python_error& error) {
        dispatch::log_uncaught_exception(error);
        return nb::none();
    }
}

}  // namespace

// Does nothing unless a panel drag is in progress, and reacts only to pointer moves and
// primary-button releases.
void dock_drag(WindowState& window, const input::InputEvent& event) {
    if (!window.dock.drag) return;
    if (const auto* moved = std::get_if<input::PointerMoved>(&event)) {
        // Nested optional: an empty outer means there is nothing to report. An empty inner means
        // the pointer is over no zone, which is delivered as side None.
        std::optional<std::optional<DockSide>> report;
        {
            auto tree = window.shared.tree.borrow_mut();
            report = window.dock.drag_moved(*tree, window.root, {moved->x, moved->y});
        }
        // Listeners run after the borrow ends, so they may change the tree.
        if (report) {
            dispatch::deliver_window(window, WindowEventType::dock_target,
                                     [&](PyEvent& ev) { ev.side = side_object(*report); });
        }
    } else if (const auto* released = std::get_if<input::PointerReleased>(&event);
               released && released->button == input::button::primary) {
        // A primary-button release ends the drag; releases of other buttons are ignored.
        std::optional<core::DockState::Drop> drop;
        {
            auto tree = window.shared.tree.borrow_mut();
            drop = window.dock.drag_released(*tree, window.root, {released->x, released->y});
        }
        // A drop delivers dock_drop with the target side and a new handle for the dropped panel.
        if (drop) {
            dispatch::deliver_window(window, WindowEventType::dock_drop, [&](PyEvent& ev) {
                ev.side = side_object(drop->side);
                ev.panel = dropped_panel_handle(window, drop->panel);
            });
        }
    }
}

// Adds the five docking methods to the Window class; dock_drag is called from input handling
// instead.
void bind_window_dock(nb::class_<PyWindow>& window_class) {
    window_class.def("add_dock_zone", &add_dock_zone, nb::arg("side"), nb::arg("container"), nb::arg("size"))
        .def("dock_panel", &dock_panel, nb::arg("side"), nb::arg("panel"))
        .def("set_active_panel", &set_active_panel, nb::arg("side"), nb::arg("index"))
        .def("undock_panel", &undock_panel, nb::arg("panel"))
        .def("start_panel_drag", &start_panel_drag, nb::arg("panel"));
}

}  // namespace zal::py
