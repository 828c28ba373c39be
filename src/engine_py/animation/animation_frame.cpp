#include "engine_py/animation/animation_frame.h"

#include <algorithm>
#include <vector>

#include "engine_py/events/dispatch.h"

namespace nb = nanobind;

namespace zal::py {
namespace {

// Drops the registry entries that no running animation holds any more (`set` dropped the
// animation, or its node was freed). The `kept` handles, just completed, are about to run.
void release_dropped_completions(const WindowShared& shared, std::vector<core::CompletionHandle> kept) {
    shared.tree.borrow()->collect_awaited_completions(kept);
    std::sort(kept.begin(), kept.end());
    std::vector<nb::object> released;
    {
        auto registry = shared.completions.borrow_mut();
        std::erase_if(registry->callbacks, [&](auto& entry) {
            if (std::binary_search(kept.begin(), kept.end(), entry.first)) return false;
            released.push_back(std::move(entry.second));
            return true;
        });
    }
    // `released` drops the callables here, after the registry borrow has ended.
}

}  // namespace

bool animation_frame(WindowState& window, core::Instant now, void (*after_tick)(const WindowShared&)) {
    const WindowShared& shared = window.shared;
    std::vector<core::CompletionHandle> completed;
    core::TickOutcome pass;
    {
        auto tree = shared.tree.borrow_mut();
        pass = tree->tick_all(now, completed);
    }
    if (after_tick) after_tick(shared);
    // Every registry entry belongs to a running animation or one that just finished, unless
    // an animation was dropped since the last frame.
    if (shared.completions.borrow()->callbacks.size() > completed.size() + pass.awaiting_completion) {
        release_dropped_completions(shared, completed);
    }
    run_completions(shared.completions, completed);
    return pass.running;
}

void forget_completions(const Shared<CompletionRegistry>& registry, std::span<const core::CompletionHandle> handles) {
    if (handles.empty()) return;
    std::vector<nb::object> released;
    {
        auto entries = registry.borrow_mut();
        for (const core::CompletionHandle handle : handles) {
            const auto found = entries->callbacks.find(handle);
            if (found == entries->callbacks.end()) continue;
            released.push_back(std::move(found->second));
            entries->callbacks.erase(found);
        }
    }
    // `released` drops the callables here, after the registry borrow has ended.
}

void run_completions(const Shared<CompletionRegistry>& registry, std::span<const core::CompletionHandle> handles) {
    for (const core::CompletionHandle handle : handles) {
        nb::object callback;
        {
            auto entries = registry.borrow_mut();
            const auto found = entries->callbacks.find(handle);
            if (found == entries->callbacks.end()) continue;
            callback = std::move(found->second);
            entries->callbacks.erase(found);
        }
        try {
            callback();
        } catch (nb::python_error& error) {
            dispatch::log_uncaught_exception(error);
        }
    }
}

}  // namespace zal::py
