// The animation step of a frame or an `advance`: tick every animation of the window's tree,
// then call the `on_complete` callbacks of those that finished, with the tree released.
#pragma once

#include <span>

#include "engine_core/animation/animation.h"
#include "engine_py/window/window.h"

namespace zal::py {

// Advances the window's animations to `now` and runs the finished completions; whether any
// animation is still running (the run loop keeps drawing while one is). `after_tick`, when
// given, runs between the two (a frame reports its scroll events there).
bool animation_frame(WindowState& window, core::Instant now, void (*after_tick)(const WindowShared&) = nullptr);

// Removes the entries of animations that were replaced or stopped; their callbacks never run.
void forget_completions(const Shared<CompletionRegistry>& registry, std::span<const core::CompletionHandle> handles);

// Calls the callbacks of `handles` in order, each removed from the registry first; a handle
// without an entry is skipped and an exception is logged, never raised.
void run_completions(const Shared<CompletionRegistry>& registry, std::span<const core::CompletionHandle> handles);

}  // namespace zal::py
