/*
 * Drives SDL2's video subsystem as the process's single windowed run loop. run_windowed_multi
 * checks for a display, claims the one-per-process slot, sets SDL hints, starts video and
 * registers a user event type; the cross-thread channel is closed by VideoSession before video
 * shuts down. Loop keeps one PerWindow record per WindowKey, and each pass gathers a batch of
 * events, blocking only when no window wants a redraw. It then routes waker requests, window
 * events and translated input to the LoopHandler, and finally runs frames for the windows flagged
 * for redraw. After handler calls the code looks a window up again by key rather than trusting an
 * earlier pointer, so a window erased meanwhile is skipped.
 */
#include "engine_platform/event_loop.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "engine_core/support/log.h"
#include "engine_platform/clipboard.h"
#include "engine_platform/cursors.h"
#include "engine_platform/input_translation.h"
#include "engine_platform/loop_channel.h"
#include "engine_platform/x11_errors.h"

namespace zal::platform {
namespace {

constexpr const char* log_target = "engine_platform::event_loop";
// An idle wait still returns this often, so an interrupt (Ctrl+C) is noticed.
constexpr int idle_wait_ms = 250;

// True only when the variable exists and is non-empty, so an empty DISPLAY counts as unset.
bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// One open window's loop state. redraw_requested makes the window due in the next run_frames.
// os_requested records whether the system, not the loop, made the first request since the last
// frame. keep_drawing schedules another frame after this one, and frames counts frames against the
// frame limit.
struct PerWindow {
    std::unique_ptr<OsWindow> window;
    TranslationState translation;
    std::optional<core::Cursor> cursor;
    bool redraw_requested = false;
    bool os_requested = false;
    bool keep_drawing = false;
    bool text_field_focused = false;
    std::uint32_t frames = 0;
    double scale_factor = 1.0;
    // The size last reported as a resize: repeated reports of one size are not resizes.
    std::pair<int, int> reported_size;
};

// SDL's video subsystem for the duration of one run; the wakers go silent before it ends.
class VideoSession {
public:
    // For the length of the run the clipboard goes through the system clipboard on this thread.
    explicit VideoSession(std::shared_ptr<EventLoopWaker::Channel> channel) : channel_(std::move(channel)) {
        clipboard::use_system_clipboard_on_this_thread(true);
    }
    // The channel is closed under its mutex before SDL_QuitSubSystem. A waker's send holds the
    // same mutex while pushing, so it either finishes its push before shutdown or sees open ==
    // false and drops the request.
    ~VideoSession() {
        clipboard::use_system_clipboard_on_this_thread(false);
        {
            std::lock_guard lock(channel_->mutex);
            channel_->open = false;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    std::shared_ptr<EventLoopWaker::Channel> channel_;
};

class Loop {
public:
    // user_event is the event type registered for waker requests; handle matches it before any
    // other type.
    Loop(LoopHandler& handler, std::optional<std::uint32_t> frame_limit, std::uint32_t user_event)
        : handler_(handler), frame_limit_(frame_limit), user_event_(user_event) {}

    ~Loop() {
        // Windows go before the cursors and the video subsystem.
        windows_.clear();
    }

    // Empty on success, else why a window could not be opened.
    std::string open(const WindowRequest& request) {
        // windows_[key] inserts a default PerWindow, which is then filled in.
        std::string error;
        std::unique_ptr<OsWindow> window = OsWindow::open(request, error);
        if (!window) return "couldn't create the window: " + error;
        const WindowKey key = window->key();
        OsWindow& opened = *window;
        PerWindow& per = windows_[key];
        per.window = std::move(window);
        per.scale_factor = opened.scale_factor();
        // The request's size counts as already reported, so a first SIZE_CHANGED giving that same
        // size produces no Resized.
        per.reported_size = {int(request.width), int(request.height)};
        opened.set_drag_regions([this, key](core::geometry::Point at) { return handler_.in_drag_region(key, at); });
        // A refusal stops the run but returns no error text: the handler keeps the reason, so the
        // caller records no fatal.
        if (!handler_.window_opened(request, opened)) {
            stopped_ = true;
            return {};
        }
        // The first frame counts as asked for by the system.
        request_redraw(per, true);
        return {};
    }

    // Ends when every window has closed, a window was refused at opening, or the handler says
    // stop. must_stop is checked after the events and again after the frames.
    void run() {
        // SDL starts with text input on; it stays off until a text field has focus.
        SDL_StopTextInput();
        text_input_on_ = false;
        std::vector<SDL_Event> batch;
        while (!windows_.empty() && !stopped_) {
            gather(batch);
            for (const SDL_Event& event : batch) handle(event);
            if (handler_.must_stop()) break;
            run_frames();
            if (handler_.must_stop()) break;
        }
    }

private:
    bool anything_to_draw() const {
        return std::any_of(windows_.begin(), windows_.end(),
                           [](const auto& entry) { return entry.second.redraw_requested; });
    }

    // Waits for the first event only when nothing needs drawing, then takes what is queued.
    void gather(std::vector<SDL_Event>& batch) {
        // When a frame is pending it only polls, so drawing is never held up by the wait. The 250
        // ms timeout yields an empty batch, and the loop then rechecks must_stop.
        batch.clear();
        SDL_Event event;
        if (!anything_to_draw()) {
            int got = 0;
            handler_.wait([&] { got = SDL_WaitEventTimeout(&event, idle_wait_ms); });
            if (!got) return;
            batch.push_back(event);
        }
        while (SDL_PollEvent(&event)) batch.push_back(event);
    }

    PerWindow* find(WindowKey key) {
        const auto found = windows_.find(key);
        return found == windows_.end() ? nullptr : &found->second;
    }

    // os_requested is set only when the system's request is the first since the last frame. If the
    // loop asked first and an expose follows, os_requested stays false.
    void request_redraw(PerWindow& per, bool from_system) {
        if (from_system && !per.redraw_requested) per.os_requested = true;
        per.redraw_requested = true;
    }

    // Every input except a bare modifier change schedules a redraw. The cursor is shown only when
    // the handler returns a different shape from the last one shown.
    void deliver(WindowKey key, const core::input::InputEvent& event) {
        const InputResult result = handler_.input(key, event);
        PerWindow* per = find(key);
        if (!per) return;
        per->text_field_focused = result.text_field_focused;
        if (result.cursor && result.cursor != per->cursor) {
            per->cursor = result.cursor;
            cursors_.show(*result.cursor);
        }
        if (!std::holds_alternative<core::input::ModifiersChanged>(event)) request_redraw(*per, false);
        update_text_input();
    }

    // SDL text input is one global switch, so it is on while any window has a focused text field,
    // and it is toggled only when that changes.
    void update_text_input() {
        const bool wanted = std::any_of(windows_.begin(), windows_.end(),
                                        [](const auto& entry) { return entry.second.text_field_focused; });
        if (wanted == text_input_on_) return;
        text_input_on_ = wanted;
        if (wanted) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }

    // Size and scale are reported separately and only on change. For example, moving from 800x600
    // at factor 1 to 1600x1200 at factor 2 delivers Resized{1600, 1200} and then
    // ScaleFactorChanged{2}.
    void report_size(WindowKey key) {
        PerWindow* per = find(key);
        if (!per) return;
        const auto size = per->window->pixel_size();
        if (size != per->reported_size) {
            per->reported_size = size;
            deliver(key, core::input::Resized{float(size.first), float(size.second)});
            if (!(per = find(key))) return;
        }
        const double factor = per->window->scale_factor();
        if (factor != per->scale_factor) {
            per->scale_factor = factor;
            deliver(key, core::input::ScaleFactorChanged{factor});
        }
    }

    // Events for windows no longer in the map are ignored. Cases not returned from the switch
    // (focus, pointer leave) fall through to translation.
    void handle_window_event(const SDL_WindowEvent& event) {
        PerWindow* per = find(event.windowID);
        if (!per) return;
        switch (event.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: report_size(event.windowID); return;
            case SDL_WINDOWEVENT_EXPOSED: request_redraw(*per, true); return;
            case SDL_WINDOWEVENT_CLOSE: close(event.windowID, true); return;
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_RESTORED: handler_.window_state_changed(event.windowID); return;
            case SDL_WINDOWEVENT_HIT_TEST:
                // An edge press belongs to the OS resize it started.
                if (per->window->last_press_resized()) return;
                // The library took a press in a drag region for a window move; the press still
                // reaches the tree so drag regions behave as under headless driving.
                deliver(event.windowID, core::input::PointerPressed{per->translation.pointer_x,
                                                                    per->translation.pointer_y,
                                                                    core::input::button::primary});
                return;
            default: break;
        }
        std::vector<core::input::InputEvent> inputs;
        SDL_Event wrapped{};
        wrapped.window = event;
        translate_input(wrapped, per->translation, inputs);
        for (const auto& input : inputs) deliver(event.windowID, input);
    }

    // Waker requests arrive as user events whose code is a LoopRequest and whose windowID is the
    // target. A wake redraws every window as a loop request, not a system one.
    void handle(const SDL_Event& event) {
        if (event.type == user_event_) {
            switch (LoopRequest(event.user.code)) {
                case LoopRequest::wake:
                    for (auto& [key, per] : windows_) request_redraw(per, false);
                    break;
                case LoopRequest::close_window: close(event.user.windowID, true); break;
                case LoopRequest::report_size: report_size(event.user.windowID); break;
            }
            return;
        }
        if (event.type == SDL_WINDOWEVENT) {
            handle_window_event(event.window);
            return;
        }
        // Input for a key with no open window is dropped here.
        const WindowKey key = window_of(event);
        PerWindow* per = find(key);
        if (!per) return;
        std::vector<core::input::InputEvent> inputs;
        translate_input(event, per->translation, inputs);
        for (const auto& input : inputs) deliver(key, input);
    }

    // Other event types give key 0.
    static WindowKey window_of(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN: case SDL_KEYUP: return event.key.windowID;
            case SDL_TEXTINPUT: return event.text.windowID;
            case SDL_TEXTEDITING: return event.edit.windowID;
            case SDL_TEXTEDITING_EXT: return event.editExt.windowID;
            case SDL_MOUSEMOTION: return event.motion.windowID;
            case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: return event.button.windowID;
            case SDL_MOUSEWHEEL: return event.wheel.windowID;
            default: return 0;
        }
    }

    // Keys are collected first because close erases entries while the second loop runs, so each
    // key is looked up again. Flags are cleared before the frame call, so a request made during
    // the frame schedules the next one. A frame limit forces keep_drawing. With a limit of 3,
    // frames 1 and 2 request another frame and frame 3 closes the window without asking
    // close_requested.
    void run_frames() {
        std::vector<WindowKey> due;
        for (const auto& [key, per] : windows_) {
            if (per.redraw_requested) due.push_back(key);
        }
        for (const WindowKey key : due) {
            PerWindow* per = find(key);
            if (!per || !per->redraw_requested) continue;
            const bool os_requested = per->os_requested;
            per->redraw_requested = false;
            per->os_requested = false;
            const FrameResult result = handler_.frame(key, os_requested);
            if (!(per = find(key))) continue;
            per->text_field_focused = result.text_field_focused;
            per->keep_drawing = result.keep_drawing || frame_limit_.has_value();
            ++per->frames;
            if (frame_limit_ && per->frames >= *frame_limit_) {
                close(key, false);
                continue;
            }
            if (per->keep_drawing) request_redraw(*per, false);
        }
        update_text_input();
    }

    // close_requested may veto an asked close. window_closed comes before erase, so the handler
    // still sees the OsWindow in place.
    void close(WindowKey key, bool ask) {
        if (!find(key)) return;
        if (ask && !handler_.close_requested(key)) return;
        if (!find(key)) return;
        handler_.window_closed(key);
        windows_.erase(key);
    }

    LoopHandler& handler_;
    std::optional<std::uint32_t> frame_limit_;
    std::uint32_t user_event_;
    CursorShapes cursors_;
    std::map<WindowKey, PerWindow> windows_;
    bool text_input_on_ = false;
    bool stopped_ = false;
};

}  // namespace

bool display_reachable() {
    return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY") || env_set("SDL_VIDEODRIVER");
}

// ran is false with error when the loop never started. fatal is set when a started run had to stop
// because a window could not be opened.
RunOutcome run_windowed_multi(std::span<const WindowRequest> requests, std::optional<std::uint32_t> frame_limit,
                              LoopHandler& handler) {
    if (!display_reachable()) return {false, "neither DISPLAY, WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set", {}};
    // One event loop per process, as on every platform the toolkit targets.
    static std::atomic<bool> loop_created{false};
    // The flag is set before the later checks, so even a run whose video init fails uses up the
    // process's one loop.
    if (loop_created.exchange(true)) return {false, "the event loop already ran in this process", {}};

    // Present through the window surface itself, not an internal GL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Python owns SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The loop ends itself once windows_ is empty, so SDL must not quit when the last window
    // closes.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click that focuses a window also reaches it as a press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Before SDL's video starts: SDL chains its own handler to this one and puts this one
    // back when it shuts down, which is when such a stale wake-up is reported.
    tolerate_stale_wakeups();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {false, SDL_GetError(), {}};

    auto channel = std::make_shared<EventLoopWaker::Channel>();
    // SDL_RegisterEvents returns Uint32(-1) when no user event types are left. The channel then
    // stays closed and every waker request is dropped.
    channel->event_type = SDL_RegisterEvents(1);
    channel->open = channel->event_type != Uint32(-1);
    // Declared before the loop, so it is destroyed after it: windows are released before video
    // quits.
    VideoSession session(channel);
    core::log::debug(log_target, "video driver ready", {{"driver", SDL_GetCurrentVideoDriver()}});

    Loop loop(handler, frame_limit, channel->event_type);
    // The waker is handed over before any window opens.
    handler.loop_started(EventLoopWaker(channel));
    for (const WindowRequest& request : requests) {
        std::string error = loop.open(request);
        // The first window that fails ends the run before run(). Windows already opened are
        // released by ~Loop without a window_closed call.
        if (!error.empty()) return {true, {}, std::move(error)};
    }
    loop.run();
    return {true, {}, {}};
}

}  // namespace zal::platform
