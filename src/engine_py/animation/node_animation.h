// The animation methods of `Node`: animate, get_target and stop_animation.
#pragma once

#include <nanobind/nanobind.h>

#include "engine_py/node/node.h"

namespace zal::py {

void bind_node_animation(nanobind::class_<PyNode>& node_class);

}  // namespace zal::py
