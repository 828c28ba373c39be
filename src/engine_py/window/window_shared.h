// The state a window shares with every Node handle it hands out.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "engine_core/tree/tree.h"
#include "engine_py/events/handlers.h"
#include "engine_py/support/shared.h"

namespace zal::py {

// How many live Node objects name each node of one tree, indexed by slot. Only the window's
// thread touches it: handles dropped elsewhere are counted down when their thread reclaims them.
struct HandleCounts {
    struct Entry {
        uint32_t version = 0;
        uint32_t count = 0;
    };
    std::vector<Entry> by_slot;
};

// The window's clock: real time, until the first `advance` pins it to an instant that only
// `advance` moves; the run loop unpins it when it takes the window over.
struct WindowClock {
    std::optional<core::Instant> pinned;
    core::Instant now() const { return pinned.value_or(std::chrono::steady_clock::now()); }
};

struct WindowShared {
    Shared<core::Tree> tree;
    Shared<Handlers> handlers;
    Shared<CompletionRegistry> completions;
    Shared<HandleCounts> handle_counts;
    Shared<WindowClock> clock;

    static WindowShared make() {
        return {Shared<core::Tree>::make(), Shared<Handlers>::make(), Shared<CompletionRegistry>::make(),
                Shared<HandleCounts>::make(), Shared<WindowClock>::make()};
    }
};

}  // namespace zal::py
