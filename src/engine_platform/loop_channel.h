// The event loop's side of its wakers: the user-event type they push and the flag that
// turns them silent once the loop has ended.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine_platform/event_loop_waker.h"

namespace zal::platform {

enum class LoopRequest : int { wake = 1, close_window = 2, report_size = 3 };

struct EventLoopWaker::Channel {
    std::mutex mutex;
    bool open = false;
    std::uint32_t event_type = 0;
};

}  // namespace zal::platform
