/*
 * Each request becomes an SDL user event of the channel's registered type, carrying the request
 * code and a window key (0 for wake), pushed onto SDL's queue for the loop thread to take.
 */
#include "engine_platform/event_loop_waker.h"

#include <SDL.h>

#include "engine_platform/loop_channel.h"

namespace zal::platform {

void EventLoopWaker::wake() const { send(int(LoopRequest::wake), 0); }
void EventLoopWaker::close_window(WindowKey window) const { send(int(LoopRequest::close_window), window); }
void EventLoopWaker::report_size(WindowKey window) const { send(int(LoopRequest::report_size), window); }

void EventLoopWaker::send(int code, WindowKey window) const {
    // A waker holding no channel sends nothing.
    if (!channel_) return;
    // Held while pushing, so the loop cannot shut SDL down underneath the push.
    std::lock_guard lock(channel_->mutex);
    if (!channel_->open) return;
    SDL_Event event{};
    event.user.type = channel_->event_type;
    event.user.code = code;
    event.user.windowID = window;
    SDL_PushEvent(&event);
}

}  // namespace zal::platform
