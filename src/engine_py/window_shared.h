// The state a window shares with every Node handle it hands out.
#pragma once

#include <vector>

#include "engine_core/tree/tree.h"
#include "engine_py/handlers.h"
#include "engine_py/shared.h"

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

struct WindowShared {
    Shared<core::Tree> tree;
    Shared<Handlers> handlers;
    Shared<Completions> completions;
    Shared<HandleCounts> handle_counts;

    static WindowShared make() {
        return {Shared<core::Tree>::make(), Shared<Handlers>::make(), Shared<Completions>::make(),
                Shared<HandleCounts>::make()};
    }
};

}  // namespace zal::py
