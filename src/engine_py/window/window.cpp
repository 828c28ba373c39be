/*
 * Defines the Python Window class. Its constructor builds a tree whose root container fills the
 * window. `create` turns a kind name and keyword properties into a new node, and the binders of
 * the input, property, control, snapshot, layer and dock code add the remaining methods. create
 * validates everything against a prototype node first, and only then inserts into the tree and
 * applies the parsed changes. The garbage-collector slots visit and release the callables a window
 * stores (handlers, completion callbacks, listeners), touching them only on the owning thread.
 */
#include "engine_py/window/window.h"

#include <limits>
#include <string>

#include <nanobind/stl/string.h>

#include "engine_core/support/text_quote.h"
#include "engine_py/text/measure_text.h"
#include "engine_py/node/node.h"
#include "engine_py/node/handles.h"
#include "engine_py/props/node_props.h"
#include "engine_py/events/headless.h"
#include "engine_py/window/dock.h"
#include "engine_py/window/layers.h"
#include "engine_py/window/snapshot.h"
#include "engine_py/window/window_control.h"
#include "engine_py/window/window_props.h"

namespace nb = nanobind;

namespace zal::py {

using core::NodeId;

namespace {


// Root layout: the window's exact size, with 16 units of padding on each side and 16 between
// children; a 480x200 window leaves 448x168 for content.
core::layout::LayoutStyle root_style(uint32_t width, uint32_t height) {
    using core::layout::Dimension;
    core::layout::LayoutStyle style;
    style.size = {Dimension::length(float(width)), Dimension::length(float(height))};
    const Dimension sixteen = Dimension::length(16.0f);
    style.padding = {sixteen, sixteen, sixteen, sixteen};
    style.gap = {sixteen, sixteen};
    return style;
}

WindowState make_window_state(uint32_t width, uint32_t height, std::string title, bool decorations) {
    // Checked before anything is built: a zero side raises and names the size given, e.g. "got
    // 0x200".
    if (width == 0 || height == 0) {
        throw nb::value_error(("a window needs a positive width and height, got " + std::to_string(width) +
                               "x" + std::to_string(height))
                                  .c_str());
    }
    WindowShared shared = WindowShared::make();
    // The root is inserted first, as a container with empty paint.
    const NodeId root = shared.tree.borrow_mut()->insert(core::ContainerKind{}, root_style(width, height), {});
    WindowState state;
    state.shared = std::move(shared);
    state.root = root;
    state.title = std::move(title);
    state.handles.width = width;
    state.handles.height = height;
    state.handles.decorations = decorations;
    return state;
}

// Raises for a required property missing from create's keywords, e.g. create("text") without
// `text`.
[[noreturn]] void missing_property(std::string_view kind, std::string_view property) {
    throw nb::value_error(
        ("create(" + core::quoted(kind) + ") needs `" + std::string(property) + "`").c_str());
}

void require(const nb::dict& props, std::string_view kind, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (!props.contains(name)) missing_property(kind, name);
    }
}

// A terminal grid side as given to `create`: an unsigned 16-bit int, else 1.
uint16_t grid_side(nb::handle value) {
    // A bool passes this check as an int: True gives 1, and False gives 0, which falls back to 1.
    if (!PyLong_Check(value.ptr())) return 1;
    const unsigned long side = PyLong_AsUnsignedLong(value.ptr());
    // A negative value sets an overflow error, which is cleared so the fallback applies. 70000
    // converts but exceeds 65535. Both give 1.
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return 1;
    }
    return side >= 1 && side <= std::numeric_limits<uint16_t>::max() ? uint16_t(side) : 1;
}

// The kind named `kind` with its initial state, after the checks of its required properties.
// Properties accepted only at creation are taken out of `props`.
core::NodeKind initial_kind(std::string_view kind, nb::dict& props) {
    if (kind == "box") return core::BoxKind{};
    if (kind == "text") {
        require(props, kind, {"text"});
        return core::TextKind{};
    }
    if (kind == "text_input") return core::TextInputKind{};
    if (kind == "image") {
        require(props, kind, {"rgba", "pixel_width", "pixel_height"});
        return core::ImageKind{core::ImageState::blank()};
    }
    if (kind == "path") {
        require(props, kind, {"data"});
        return core::PathKind{};
    }
    if (kind == "canvas") {
        require(props, kind, {"draw"});
        return core::CanvasKind{};
    }
    if (kind == "scroll_view") return core::ScrollViewKind{};
    if (kind == "virtual_list") {
        require(props, kind, {"item_count", "materialize"});
        // Equal answers mean both or neither were given, and either case raises.
        if (props.contains("item_extent") == props.contains("size_hint")) {
            throw nb::value_error(
                "create(\"virtual_list\") needs exactly one of `item_extent` or `size_hint`");
        }
        return core::VirtualListKind{};
    }
    if (kind == "terminal") {
        require(props, kind, {"shell", "cols", "rows"});
        if (!nb::isinstance<nb::str>(props["shell"])) {
            throw nb::value_error("create(\"terminal\"): `shell` must be a str");
        }
        if (props.contains("scrollback_lines")) {
            nb::handle lines = props["scrollback_lines"];
            // bool is rejected explicitly because it is an int subclass; comparing with 0 through
            // Python accepts ints of any size.
            const bool valid = nb::isinstance<nb::int_>(lines) && !nb::isinstance<nb::bool_>(lines) &&
                               PyObject_RichCompareBool(lines.ptr(), nb::int_(0).ptr(), Py_GE) == 1;
            if (!valid) {
                throw nb::value_error("create(\"terminal\"): `scrollback_lines` must be a non-negative int");
            }
            PyDict_DelItemString(props.ptr(), "scrollback_lines");
        }
        PyDict_DelItemString(props.ptr(), "shell");
        // The grid is sized here; the full checks of `cols` and `rows` come with the batch.
        return core::TerminalKind{core::TerminalState::make(grid_side(props["cols"]), grid_side(props["rows"]))};
    }
    throw nb::value_error(("unknown node kind " + core::quoted(kind) +
                           " -- create builds: box, text, text_input, image, path, canvas, scroll_view, "
                           "virtual_list, terminal")
                              .c_str());
}

core::PaintProperties initial_paint(const core::NodeKind& kind) {
    core::PaintProperties paint;
    // Only text starts with an opaque black fill; every other kind starts with default paint.
    if (std::holds_alternative<core::TextKind>(kind)) paint.fill.set(core::Color::opaque_black());
    return paint;
}

nb::object create(PyWindow& self, const std::string& kind_name, nb::kwargs kwargs) {
    WindowState& window = self.state.check();
    // A copy: the checks above take creation-only properties out of it.
    nb::dict props = nb::borrow<nb::dict>(PyDict_Copy(kwargs.ptr()));
    // PyDict_Copy returns a new reference and borrow adds one more; this drops the extra so props
    // alone owns the copy.
    Py_DECREF(props.ptr());
    // Validated against a prototype record: nothing is created until the batch is sound.
    core::Node prototype;
    prototype.kind = initial_kind(kind_name, props);
    prototype.paint = initial_paint(prototype.kind);
    // Text inputs and terminals take keyboard focus: the focus action makes them Tab stops.
    if (std::holds_alternative<core::TextInputKind>(prototype.kind) ||
        std::holds_alternative<core::TerminalKind>(prototype.kind)) {
        prototype.access.actions.push_back(uint8_t(core::AccessAction::focus));
    }
    // Parsing may raise; until here the tree is untouched.
    node_props::Changes changes = node_props::parse_all(props, prototype);

    NodeId id;
    {
        auto tree = window.shared.tree.borrow_mut();
        // The node starts from a default layout style; the parsed changes are applied to it after
        // insertion.
        id = tree->insert(std::move(prototype.kind), core::layout::LayoutStyle{}, std::move(prototype.paint));
        // Focus actions set on the prototype are copied onto the inserted record.
        tree->get_mut(id)->access.actions = std::move(prototype.access.actions);
        tree->detach_collectible(id);
    }
    // Applied after the borrow ends, with the window's shared state rather than the borrowed tree.
    node_props::apply(window.shared, id, std::move(changes));
    return make_node_handle(id, window.shared);
}

int window_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    // An instance not yet constructed has no state to visit.
    if (!nb::inst_ready(self)) return 0;
    auto& bound = nb::inst_ptr<PyWindow>(self)->state;
    // Off the owning thread the state is not touched, so its callables go unvisited.
    if (!bound.on_owner_thread()) return 0;
    WindowState& window = bound.unchecked();
    // A live mutable borrow means the map may be mid-change, so it is skipped rather than
    // borrowed.
    if (!window.shared.handlers.is_borrowed_mut()) {
        for (const auto& [key, stored] : *window.shared.handlers.borrow()) Py_VISIT(stored.callable.ptr());
    }
    if (!window.shared.completions.is_borrowed_mut()) {
        for (const auto& [key, callable] : window.shared.completions.borrow()->callbacks) Py_VISIT(callable.ptr());
    }
    for (const auto& [key, stored] : window.listeners) Py_VISIT(stored.callable.ptr());
    return 0;
}

int window_clear(PyObject* self) {
    if (!nb::inst_ready(self)) return 0;
    auto& bound = nb::inst_ptr<PyWindow>(self)->state;
    if (!bound.on_owner_thread()) return 0;
    WindowState& window = bound.unchecked();
    // Moved out first: releasing a callable may run Python code that reaches this window.
    Handlers handlers;
    CompletionRegistry completions;
    WindowListeners listeners;
    // Each swap leaves the window's store empty; the moved-out stores release their callables when
    // this function returns.
    std::swap(handlers, *window.shared.handlers.borrow_mut());
    std::swap(completions.callbacks, window.shared.completions.borrow_mut()->callbacks);
    std::swap(listeners, window.listeners);
    return 0;
}

PyType_Slot window_slots[] = {{Py_tp_traverse, reinterpret_cast<void*>(window_traverse)},
                              {Py_tp_clear, reinterpret_cast<void*>(window_clear)},
                              {0, nullptr}};

}  // namespace

void bind_window(nb::module_& m) {
    nb::class_<PyWindow> window_class(m, "Window", nb::type_slots(window_slots), "A window and its tree of nodes.");
    window_class
        .def(
            "__init__",
            [](PyWindow* self, uint32_t width, uint32_t height, std::string title, bool decorations) {
                // Constructed in place in nanobind's instance storage; make_window_state raises
                // for a zero side before anything is built.
                new (self) PyWindow(make_window_state(width, height, std::move(title), decorations));
            },
            nb::arg("width") = 480, nb::arg("height") = 200, nb::arg("title") = "zal v2",
            nb::arg("decorations") = true)
        .def_prop_ro("root",
                     [](PyWindow& self) {
                         WindowState& window = self.state.check();
                         return make_node_handle(window.root, window.shared);
                     })
        .def("create", &create, nb::arg("kind"), nb::arg("props"));
    bind_window_input(window_class);
    bind_window_props(window_class);
    window_control::bind(window_class);
    bind_window_snapshot(window_class);
    bind_window_layers(window_class);
    bind_window_dock(window_class);
    // measure_text gets a guard that checks the window's state for this thread before measuring.
    def_measure_text(window_class, [](nb::handle self) { nb::cast<PyWindow&>(self).state.check(); });
}

}  // namespace zal::py
