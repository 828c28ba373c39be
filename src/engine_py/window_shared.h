// The state a window shares with every Node handle it hands out.
#pragma once

#include "engine_core/tree/tree.h"
#include "engine_py/handlers.h"
#include "engine_py/shared.h"

namespace zal::py {

struct WindowShared {
    Shared<core::Tree> tree;
    Shared<Handlers> handlers;
    Shared<Completions> completions;

    static WindowShared make() {
        return {Shared<core::Tree>::make(), Shared<Handlers>::make(), Shared<Completions>::make()};
    }
};

}  // namespace zal::py
