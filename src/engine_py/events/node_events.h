// Node methods of the input side: listeners, focus and pointer capture.
#pragma once

#include <nanobind/nanobind.h>

#include "engine_py/node/node.h"

namespace zal::py {

void bind_node_events(nanobind::class_<PyNode>& node_class);

}  // namespace zal::py
