// The binding half of input handling: which node a raw event is aimed at, delivery of node
// and window events to Python listeners with bubbling, and the reactions that need
// Python-visible state.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nanobind/nanobind.h>

#include "engine_core/input.h"
#include "engine_py/events/event.h"
#include "engine_py/events/listeners.h"
#include "engine_py/window/window.h"

namespace zal::py::dispatch {

// Handles one input event for one window; returns what the tree made of it.
core::input::DispatchOutcome process_input(WindowState& window, const core::input::InputEvent& event);

using FieldSetter = std::function<void(PyEvent&)>;

// Delivers one node event to `target` (and its ancestors when it bubbles).
void deliver(const WindowShared& shared, listeners::EventType type, core::NodeId target,
             std::optional<core::geometry::Point> window_point, const FieldSetter& set_fields = {});

// Delivers one window event; whether a listener cancelled it.
bool deliver_window(WindowState& window, listeners::WindowEventType type, const FieldSetter& set_fields = {});

void run_dispatch_outcome(WindowState& window, const core::input::DispatchOutcome& outcome,
                          const core::input::InputEvent& cause);
// `change` to a text input, with the text before the edit and its current text.
void deliver_change(const WindowShared& shared, core::NodeId node, const std::string& old_text);
void route_focus(const WindowShared& shared, std::optional<core::NodeId> old_node, std::optional<core::NodeId> new_node);

// Whether a primary press at the window point would move the window (a drag region).
bool is_drag_point(const WindowState& window, core::geometry::Point at);

// Stores a window fact and delivers its window event only when it changed.
template <typename T>
void update_window_state(WindowState& window, T& stored, T value, listeners::WindowEventType type,
                         const FieldSetter& set_fields) {
    if (stored == value) return;
    stored = value;
    deliver_window(window, type, set_fields);
}

// Logs the Python exception being handled; never raises.
void log_uncaught_exception(nanobind::python_error& error);

}  // namespace zal::py::dispatch
