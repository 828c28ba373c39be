// The process's one event loop over SDL2: opens the run's windows, translates their events
// into input, runs each window's frames when asked to redraw, and sleeps while nothing
// needs drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine_core/input.h"
#include "engine_core/node.h"
#include "engine_platform/event_loop_waker.h"
#include "engine_platform/os_window.h"
#include "engine_platform/window_request.h"

namespace zal::platform {

// What the run loop learns back from the binding side after input or a frame.
struct InputResult {
    std::optional<core::Cursor> cursor;  // the pointer shape after a pointer event
    bool text_field_focused = false;
};

struct FrameResult {
    bool keep_drawing = false;
    bool text_field_focused = false;
};

// The binding side of the loop. Every call comes on the loop thread.
class LoopHandler {
public:
    virtual ~LoopHandler() = default;
    // The loop exists; `waker` reaches it from any thread until the loop ends.
    virtual void loop_started(const EventLoopWaker& waker) = 0;
    // A window of the run opened; false stops the run (the handler keeps the reason).
    virtual bool window_opened(const WindowRequest& request, OsWindow& window) = 0;
    virtual InputResult input(WindowKey window, const core::input::InputEvent& event) = 0;
    // `os_requested`: the system, not the loop, asked for this frame.
    virtual FrameResult frame(WindowKey window, bool os_requested) = 0;
    // The OS maximised, minimised or restored the window.
    virtual void window_state_changed(WindowKey window) = 0;
    // Whether a close request goes ahead (no listener cancelled it).
    virtual bool close_requested(WindowKey window) = 0;
    // The window is closing; its OsWindow is released right after.
    virtual void window_closed(WindowKey window) = 0;
    // Whether a window point lies in a drag region; called from inside event waiting.
    virtual bool in_drag_region(WindowKey window, core::geometry::Point at) = 0;
    // Runs the blocking wait for events (the binding lets other threads run meanwhile).
    virtual void wait(const std::function<void()>& block) = 0;
    // Whether the run must stop now (an interrupt or a stored failure).
    virtual bool must_stop() = 0;
};

// Whether a window system can be reached: DISPLAY or WAYLAND_DISPLAY is set, or a video
// driver is named explicitly through SDL_VIDEODRIVER (dummy and offscreen run without one).
bool display_reachable();

struct RunOutcome {
    bool ran = false;
    std::string error;  // why the loop could not be created
    std::string fatal;  // why a run that started had to stop (a window could not be opened)
};

// Runs until every window has closed, reached `frame_limit` frames, or the handler stops it.
RunOutcome run_windowed_multi(std::span<const WindowRequest> requests, std::optional<std::uint32_t> frame_limit,
                              LoopHandler& handler);

}  // namespace zal::platform
