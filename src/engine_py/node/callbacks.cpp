// The layout step with the virtual-list row protocol: size_hint, release, materialize.
#include "engine_py/node/callbacks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <nanobind/stl/string.h>

#include "engine_py/events/dispatch.h"
#include "engine_py/node/handles.h"
#include "engine_py/node/node.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_callbacks {

using core::NodeId;
using core::layout::AvailableSpace;

namespace {

// Logs a failure of a list callback's result as an uncaught exception of that callback.
void report(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    nb::python_error error;
    dispatch::log_uncaught_exception(error);
}

// A callback's result as a message shows it; its own repr() may fail.
std::string shown(nb::handle value) {
    try {
        return nb::cast<std::string>(nb::repr(value));
    } catch (nb::python_error&) {
        return "a " + nb::cast<std::string>(nb::type_name(value.type())) + " whose repr() failed";
    }
}

std::optional<nb::object> stored_callback(const WindowShared& shared, NodeId list, HandlerKey key) {
    auto map = shared.handlers.borrow();
    const auto found = map->find(NodeHandlerKey{list, key});
    if (found == map->end()) return std::nullopt;
    return found->second.callable;
}

// What a list's rows depend on; a callback that changes it leaves the rows of this pass stale.
struct ListShape {
    uint64_t item_count = 0;
    std::optional<double> item_extent;
    bool operator==(const ListShape&) const = default;
};

std::optional<ListShape> shape_of(const core::Tree& tree, NodeId list) {
    const core::Node* node = tree.get(list);
    if (!node) return std::nullopt;
    const core::VirtualListState& state = std::get<core::VirtualListKind>(node->kind).list;
    return ListShape{state.item_count, state.item_extent};
}

// Measures every row through `size_hint`, in order; false when a call or its result failed
// (reported) or the callback changed the list, which then keeps no offsets.
bool measure_rows(const WindowShared& shared, NodeId list, const nb::object& size_hint, const ListShape& shape) {
    std::vector<double> offsets;
    // Grown as the answers come: a count too large to measure must not fail to allocate first.
    offsets.reserve(size_t(std::min<uint64_t>(shape.item_count, 1u << 20)) + 1);
    double sum = 0.0;
    for (uint64_t index = 0; index < shape.item_count; ++index) {
        nb::object result;
        try {
            result = size_hint(index);
        } catch (nb::python_error& error) {
            dispatch::log_uncaught_exception(error);
            return false;
        }
        const std::optional<double> height = values::to_double(result);
        if (!height || !std::isfinite(*height) || *height < 0.0) {
            const std::string got = height ? values::number_text(*height) : shown(result);
            report(PyExc_ValueError,
                   "size_hint(" + std::to_string(index) + ") must return a non-negative number, got " + got);
            return false;
        }
        offsets.push_back(sum);
        sum += *height;
    }
    offsets.push_back(sum);
    auto tree = shared.tree.borrow_mut();
    if (shape_of(*tree, list) != shape) return false;
    std::get<core::VirtualListKind>(tree->get_mut(list)->kind).list.row_offsets = std::move(offsets);
    return true;
}

// The node a `materialize` result names, when it is a live node of this window.
std::optional<NodeId> node_of_this_window(const WindowShared& shared, nb::handle result) {
    if (!nb::isinstance<PyNode>(result)) return std::nullopt;
    PyNode& node = nb::cast<PyNode&>(result);
    // Every node of this window belongs to this thread.
    if (!node.state.on_owner_thread()) return std::nullopt;
    const NodeState& state = node.state.unchecked();
    if (!state.shared.tree.same(shared.tree) || !shared.tree.borrow()->contains(state.id)) return std::nullopt;
    return state.id;
}

// Materialises the rows of [first, last) that the list does not show yet, in ascending order,
// until a call fails; whether any row was adopted.
bool materialize_rows(const WindowShared& shared, NodeId list, const nb::object& materialize, uint64_t first,
                      uint64_t last, const ListShape& shape) {
    bool adopted = false;
    for (uint64_t index = first; index < last; ++index) {
        {
            // A callback may have destroyed or reshaped the list meanwhile.
            auto tree = shared.tree.borrow();
            if (shape_of(*tree, list) != shape) break;
            if (std::get<core::VirtualListKind>(tree->get(list)->kind).list.rows.contains(index)) continue;
        }
        nb::object result;
        try {
            result = materialize(index);
        } catch (nb::python_error& error) {
            dispatch::log_uncaught_exception(error);
            break;
        }
        const std::string call = "materialize(" + std::to_string(index) + ")";
        const std::optional<NodeId> row = node_of_this_window(shared, result);
        if (!row) {
            report(PyExc_TypeError, call + " must return a Node made by this window");
            break;
        }
        bool attached = false;
        {
            auto tree = shared.tree.borrow_mut();
            if (shape_of(*tree, list) != shape) break;
            attached = tree->virtual_list_adopt(list, index, *row);
        }
        if (!attached) {
            report(PyExc_ValueError, call +
                                         " must return a Node that can be a row of this list -- not the list, an "
                                         "ancestor of it, the window root, a shown layer, or another of its rows");
            break;
        }
        adopted = true;
    }
    return adopted;
}

// One list's turn of the layout step; whether its rows changed.
bool synchronise(const WindowShared& shared, NodeId list, const nb::object& materialize) {
    std::optional<ListShape> shape;
    bool needs_measuring = false;
    {
        auto tree = shared.tree.borrow();
        shape = shape_of(*tree, list);
        if (!shape) return false;
        const auto& state = std::get<core::VirtualListKind>(tree->get(list)->kind).list;
        needs_measuring = !state.item_extent && !state.has_resolved_offsets();
    }
    if (needs_measuring) {
        if (const auto size_hint = stored_callback(shared, list, HandlerKey::size_hint())) {
            if (!measure_rows(shared, list, *size_hint, *shape)) return false;
        }
    }
    std::vector<NodeId> released;
    uint64_t first = 0, last = 0;
    bool forgotten = false;
    {
        auto tree = shared.tree.borrow_mut();
        if (shape_of(*tree, list) != shape) return false;
        std::tie(first, last) = tree->virtual_list_visible(list);
        const auto& rows = std::get<core::VirtualListKind>(tree->get(list)->kind).list.rows;
        const size_t shown = rows.size();
        released = release_rows(*tree, list, first, last);
        forgotten = rows.size() != shown;
    }
    collect_rows(shared, released);
    const bool adopted = materialize_rows(shared, list, materialize, first, last, *shape);
    return forgotten || adopted;
}

}  // namespace

std::vector<NodeId> release_rows(core::Tree& tree, NodeId list, uint64_t first, uint64_t last) {
    std::vector<NodeId> released = tree.virtual_list_release_outside(list, first, last);
    for (const NodeId row : released) tree.detach_collectible(row);
    return released;
}

void collect_rows(const WindowShared& shared, std::span<const NodeId> rows) {
    for (const NodeId row : rows) node_handles::collect(shared, row);
}

void layout(const WindowShared& shared, NodeId root, core::layout::Size<AvailableSpace> available) {
    std::vector<NodeId> lists;
    {
        auto tree = shared.tree.borrow_mut();
        tree->compute_layout(root, available);
        if (tree->virtual_list_count > 0) lists = tree->virtual_lists_under(root);
    }
    bool rows_changed = false;
    for (const NodeId list : lists) {
        // Lists without `materialize` show no rows and are left alone.
        if (const auto materialize = stored_callback(shared, list, HandlerKey::materialize())) {
            rows_changed |= synchronise(shared, list, *materialize);
        }
    }
    if (rows_changed) shared.tree.borrow_mut()->compute_layout(root, available);
}

void layout_from_top(const WindowShared& shared, NodeId node) {
    NodeId top;
    core::layout::Size<AvailableSpace> available;
    {
        auto tree = shared.tree.borrow();
        top = tree->root_of(node);
        const auto& size = tree->get(top)->layout_style.size;
        const auto offer = [](const core::layout::Dimension& d) {
            return d.unit == core::layout::Dimension::Unit::length ? AvailableSpace::definite(d.value)
                                                                    : AvailableSpace::max_content();
        };
        available = {offer(size.width), offer(size.height)};
    }
    layout(shared, top, available);
}

}  // namespace zal::py::node_callbacks
