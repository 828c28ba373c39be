// The one door for node properties: `Node.set` / `Window.create` validate a whole batch
// into Changes before any of it is applied; `Node.get` reads.
#pragma once

#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include <nanobind/nanobind.h>

#include "engine_core/node.h"
#include "engine_py/events/handlers.h"
#include "engine_py/props/layout.h"
#include "engine_py/window/window_shared.h"

namespace zal::py::node_props {

// A common property: writes fields of the node record.
struct NodeEdit {
    std::function<void(core::Node&)> apply;
};

// A kind-specific property: writes the kind state. Late edits run after all others.
struct KindEdit {
    std::function<void(core::Node&)> apply;
    bool late = false;
    bool releases_rows = false;
    bool refits_terminal = false;  // changes a terminal's grid or font size
};

struct CallbackRegistration {
    HandlerKey key;
    nanobind::object callable;
};

// One validated property assignment, not yet applied.
using Change = std::variant<NodeEdit, node_layout::LayoutEdit, KindEdit, CallbackRegistration>;
using Changes = std::vector<Change>;

// Validates every keyword of `props` for `node`, in the dict's order; raises the first
// error, with nothing changed. The late kind edits are moved behind the others.
Changes parse_all(nanobind::dict props, const core::Node& node);

// Applies a validated batch to node `id` (a missing node: nothing happens).
void apply(const WindowShared& shared, core::NodeId id, Changes changes);

// The Python value of property `name` of `node`; raises for an unknown name. `handlers`
// holds the node's stored callbacks.
nanobind::object get(const core::Tree& tree, const Handlers& handlers, const core::Node& node, std::string_view name);

}  // namespace zal::py::node_props
