// The one door for node properties: a whole batch is validated into Changes before any of
// it is applied.
#pragma once

#include <variant>
#include <vector>

#include <nanobind/nanobind.h>

#include "engine_core/node_kind.h"
#include "engine_py/window_shared.h"

namespace zal::py::node_props {

// One validated property assignment, not yet applied.
using Change = std::variant<std::monostate>;

// Validates every keyword of `props` for a node of `kind`, in the dict's order; raises the
// first error. Nothing is changed.
std::vector<Change> parse_all(nanobind::dict props, const core::NodeKind& kind);

// Applies a validated batch to node `id`.
void apply(const WindowShared& shared, core::NodeId id, std::vector<Change> changes);

}  // namespace zal::py::node_props
