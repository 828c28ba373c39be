/*
 * Binds the Python methods animate, get_target and stop_animation on Node. animate validates
 * everything that can raise before it borrows the tree mutably: the node handle, the easing, the
 * callback, and the target value. It then registers the completion callback and starts the
 * animation under that borrow. After the borrow is released, it forgets the callbacks of any
 * animations the start replaced. stop_animation follows the same order of borrow first, then
 * forget, and get_target only reads.
 */
#include "engine_py/animation/node_animation.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nanobind/stl/string.h>

#include "engine_py/animation/animation_frame.h"
#include "engine_py/support/error.h"
#include "engine_py/animation/animatable.h"
#include "engine_py/node/callbacks.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py {
namespace {

using core::CompletionHandle;

constexpr const char* easing_message =
    "easing must be \"linear\" or a cubic bezier (x1, y1, x2, y2) with x1 and x2 from 0.0 to 1.0";

core::MotionCurve parse_easing(nb::handle easing) {
    // None and the string "linear" both select linear easing; anything else must be a 4-tuple of
    // finite numbers.
    if (easing.is_none() || values::to_str(easing) == "linear") return core::MotionCurve::linear();
    if (!PyTuple_Check(easing.ptr()) || PyTuple_GET_SIZE(easing.ptr()) != 4) throw nb::value_error(easing_message);
    double points[4];
    for (Py_ssize_t i = 0; i < 4; ++i) {
        const auto number = values::to_double(PyTuple_GET_ITEM(easing.ptr(), i));
        if (!number || !std::isfinite(*number)) throw nb::value_error(easing_message);
        points[i] = *number;
    }
    const auto in_unit = [](double x) { return x >= 0.0 && x <= 1.0; };
    // Only the x control points are bounded; y1 and y2 may overshoot. For example, (0.3, -0.5,
    // 0.7, 1.5) is accepted.
    if (!in_unit(points[0]) || !in_unit(points[2])) throw nb::value_error(easing_message);
    return core::MotionCurve::cubic_bezier(points[0], points[1], points[2], points[3]);
}

// Milliseconds as nanoseconds, saturating where the count no longer fits.
core::Nanoseconds duration_of(uint64_t ms) {
    // The limit is INT64_MAX / 1000000 = 9223372036854 ms. Any larger count would overflow the
    // multiplication, so it becomes Nanoseconds::max() instead.
    constexpr uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max() / 1'000'000);
    return ms > limit ? core::Nanoseconds::max() : core::Nanoseconds(int64_t(ms) * 1'000'000);
}

void animate(PyNode& self, const std::string& property, nb::handle to, uint64_t duration_ms, nb::handle easing,
             nb::handle on_complete) {
    NodeState& state = self.state.check();
    const core::Instant start = state.shared.clock.borrow()->now();
    const core::MotionCurve curve = parse_easing(easing);
    if (!on_complete.is_none() && !PyCallable_Check(on_complete.ptr())) {
        throw nb::type_error("on_complete must be a callable or None");
    }
    // An offset animation stops where the content ends, as measured now.
    const bool scroll_offset = property == "scroll_offset";
    // Layout runs before the tree is borrowed below, so max_scroll later sees the current content
    // size.
    if (scroll_offset) {
        state.check_alive();
        node_callbacks::layout_from_top(state.shared, state.id);
    }
    node_props::AnimationStart begin;
    {
        auto tree = state.shared.tree.borrow();
        const core::Node* node = tree->get(state.id);
        if (!node) raise(EngineError::node_missing);
        // Conversion of the target can run Python code, so it happens under a shared borrow,
        // before anything is modified.
        begin = node_props::parse_animation_target(property, to, *node);
    }
    std::vector<CompletionHandle> dropped;
    {
        auto tree = state.shared.tree.borrow_mut();
        core::Node* node = tree->get_mut(state.id);
        if (!node) raise(EngineError::node_missing);  // the target's conversion ran Python code
        std::optional<CompletionHandle> completion;
        // The callback is registered only once the node is known to exist, so a missing node
        // leaves no registry entry behind.
        if (!on_complete.is_none()) completion = state.shared.completions.borrow_mut()->add(nb::borrow(on_complete));
        begin(*node, {curve, start, duration_of(duration_ms), completion}, dropped);
        // When max_scroll gives a value, the scroll target is limited to it right after the start.
        if (const std::optional<double> max_offset = scroll_offset ? tree->max_scroll(state.id) : std::nullopt) {
            std::get<core::ScrollViewKind>(node->kind).scroll.offset.limit_target(*max_offset);
        }
    }
    // Called after the tree borrow has ended. Forgetting drops Python callables, and destroying
    // them can run Python code.
    forget_completions(state.shared.completions, dropped);
}

nb::object get_target(PyNode& self, const std::string& name) {
    NodeState& state = self.state.check();
    auto tree = state.shared.tree.borrow();
    const core::Node* node = tree->get(state.id);
    if (!node) raise(EngineError::node_missing);
    return node_props::animation_target_to_py(name, *node);
}

void stop_animation(PyNode& self, const std::string& name) {
    NodeState& state = self.state.check();
    std::vector<CompletionHandle> dropped;
    {
        auto tree = state.shared.tree.borrow_mut();
        core::Node* node = tree->get_mut(state.id);
        if (!node) raise(EngineError::node_missing);
        node_props::stop_animation(name, *node, dropped);
    }
    forget_completions(state.shared.completions, dropped);
}

}  // namespace

void bind_node_animation(nb::class_<PyNode>& node_class) {
    node_class
        .def("animate", &animate, nb::arg("property"), nb::arg("to").none(), nb::arg("duration_ms") = 0,
             nb::arg("easing").none() = nb::none(), nb::arg("on_complete").none() = nb::none())
        .def("get_target", &get_target, nb::arg("name"))
        .def("stop_animation", &stop_animation, nb::arg("name"));
}

}  // namespace zal::py
