// EventLoopWaker: a thread-safe sender of wake, close and size-report requests into the
// event loop. Sending after the loop has ended is ignored.
#pragma once

#include <memory>

#include "engine_platform/window_request.h"

namespace zal::platform {

class EventLoopWaker {
public:
    // Every open window runs a frame.
    void wake() const;
    // The window is closed as if its close button was pressed.
    void close_window(WindowKey window) const;
    // The loop reads the window's size and reports it as a resize.
    void report_size(WindowKey window) const;

    struct Channel;
    explicit EventLoopWaker(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}

private:
    void send(int code, WindowKey window) const;
    std::shared_ptr<Channel> channel_;
};

}  // namespace zal::platform
