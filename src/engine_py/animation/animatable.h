// The animatable properties: which value each names in a node record, how `animate` reads
// its target, and how its current value or running target reads back.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <nanobind/nanobind.h>

#include "engine_core/animation/animation.h"
#include "engine_core/node.h"

namespace zal::py::node_props {

// How one `animate` call runs: the curve, when it starts and for how long, and the handle
// to report when it finishes.
struct AnimationRequest {
    core::MotionCurve curve;
    core::Instant start;
    core::Nanoseconds duration{0};
    std::optional<core::CompletionHandle> completion;
};

// A validated target, ready to start its animation on a node. Completion handles of the
// animations it replaces are appended to `dropped`.
using AnimationStart =
    std::function<void(core::Node& node, const AnimationRequest& request, std::vector<core::CompletionHandle>& dropped)>;

// Validates `target` for animatable property `name` of `node`: raises "isn't animatable",
// the kind restriction, or the value grammar's error.
AnimationStart parse_animation_target(std::string_view name, nanobind::handle target, const core::Node& node);

// Stops the animation of `name` where it is; its completion handles go to `dropped`.
// Raises as parse_animation_target does for the name.
void stop_animation(std::string_view name, core::Node& node, std::vector<core::CompletionHandle>& dropped);

// `get_target`: the running animation's target, or the current value when idle. Raises as
// parse_animation_target does for the name.
nanobind::object animation_target_to_py(std::string_view name, const core::Node& node);

// The Python value of an animatable property: its current value, or with `target` its
// running animation's target (the current value when idle). Nothing for another name; the
// kind restriction raises.
std::optional<nanobind::object> animatable_to_py(const core::Node& node, std::string_view name, bool target);

}  // namespace zal::py::node_props
