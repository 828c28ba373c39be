/*
 * Keeps a window's handles in step with its OS window during a run. The run loop calls
 * loop_started, window_opened, window_closed and run_ended to attach and detach the waker and the
 * OS window, and window_request builds the opening request from the handles. on_window_fact and
 * os_state_changed copy reported facts into the handles and deliver window events to Python
 * listeners. grow_to_minimum keeps an open window that is neither maximised nor fullscreen at
 * least at its minimum size, measured in logical units.
 */
#include "engine_py/window/window_facts.h"

#include <algorithm>

#include "engine_py/events/dispatch.h"

namespace nb = nanobind;

namespace zal::py::window_events {

using listeners::WindowEventType;
namespace input = core::input;

platform::WindowRequest window_request(const WindowState& window, std::size_t index) {
    const WindowHandles& handles = window.handles;
    platform::WindowRequest request;
    request.index = index;
    request.title = window.title;
    request.width = handles.width;
    request.height = handles.height;
    request.icon = handles.icon;
    // The minimum size goes into the request only when minimum_size.any() holds; otherwise the
    // request keeps its default.
    if (handles.minimum_size.any()) request.minimum_size = handles.minimum_size;
    request.decorations = handles.decorations;
    request.fullscreen = handles.fullscreen;
    request.maximized = handles.maximized;
    request.minimized = handles.minimized;
    return request;
}

void loop_started(WindowState& window, const platform::EventLoopWaker& waker) { window.handles.waker = waker; }

void window_opened(WindowState& window, platform::OsWindow& os_window) {
    WindowHandles& handles = window.handles;
    handles.os_window = &os_window;
    // Frames are painted into the renderer's retained frame buffer and copied to the
    // window surface: a persistent target.
    handles.partial_redraw_active = true;
    // The resize border goes onto the OS window as soon as it exists.
    os_window.set_resize_border(handles.resize_border);
}

void window_closed(WindowState& window, const platform::OsWindow& os_window) {
    // A window registered twice has two OS windows; the cell names the one opened last.
    if (window.handles.os_window == &os_window) window.handles.os_window = nullptr;
}

void run_ended(WindowState& window) {
    // Cleared whichever OS window was open, unlike window_closed, which matches the pointer first.
    window.handles.os_window = nullptr;
    window.handles.waker.reset();
}

namespace {

// The member pointer picks the handles cell, so one helper serves both maximized and active. The
// new value goes to update_window_state, and the event's maximized or active field is filled
// according to the event type.
void update_flag(WindowState& window, bool WindowHandles::*cell, bool value, WindowEventType type) {
    dispatch::update_window_state(window, window.handles.*cell, value, type, [&](PyEvent& event) {
        (type == WindowEventType::maximized ? event.maximized : event.active) = nb::bool_(value);
    });
}

// Steps each re-read the OS-window cell: a listener of an earlier step runs Python code.
void refresh_os_state(WindowState& window) {
    WindowHandles& handles = window.handles;
    if (handles.os_window) {
        update_flag(window, &WindowHandles::maximized, handles.os_window->is_maximized(), WindowEventType::maximized);
    }
    if (platform::OsWindow* os = handles.os_window) {
        // Minimised and fullscreen are stored without any event.
        handles.minimized = os->is_minimized();
        handles.fullscreen = os->is_fullscreen();
        // An undecorated window has its decorations turned off again on each refresh.
        if (!handles.decorations) os->set_decorations(false);
        const std::pair<double, double> inset = titlebar_inset(*os);
        dispatch::update_window_state(
            window, handles.titlebar_inset, inset, WindowEventType::titlebar_inset,
            [&](PyEvent& event) { event.titlebar_inset = nb::make_tuple(inset.first, inset.second); });
    }
}

}  // namespace

void on_window_fact(WindowState& window, const input::InputEvent& event) {
    if (const auto* resized = std::get_if<input::Resized>(&event)) {
        WindowHandles& handles = window.handles;
        // Negative sizes clamp to 0 and fractions truncate: 640.7 gives 640.
        handles.width = uint32_t(std::max(0.0f, resized->width));
        handles.height = uint32_t(std::max(0.0f, resized->height));
        const double width = handles.width, height = handles.height;
        dispatch::deliver_window(window, WindowEventType::resize, [&](PyEvent& ev) {
            ev.width = nb::float_(width);
            ev.height = nb::float_(height);
        });
        // After the resize event, the OS state is re-read and the minimum size enforced.
        refresh_os_state(window);
        grow_to_minimum(window);
    } else if (const auto* focused = std::get_if<input::Focused>(&event)) {
        update_flag(window, &WindowHandles::active, focused->active, WindowEventType::active);
    } else if (const auto* scale = std::get_if<input::ScaleFactorChanged>(&event)) {
        dispatch::deliver_window(window, WindowEventType::scale_factor,
                                 [&](PyEvent& ev) { ev.scale_factor = nb::float_(scale->scale_factor); });
    } else if (const auto* theme = std::get_if<input::ThemeChanged>(&event)) {
        dispatch::deliver_window(window, WindowEventType::color_scheme,
                                 [&](PyEvent& ev) { ev.dark = nb::bool_(theme->dark); });
    }
}

void os_state_changed(WindowState& window) {
    refresh_os_state(window);
    grow_to_minimum(window);
}

void grow_to_minimum(WindowState& window) {
    const WindowHandles& handles = window.handles;
    platform::OsWindow* os = handles.os_window;
    if (!os || os->is_maximized() || os->is_fullscreen()) return;
    const auto [pixel_width, pixel_height] = os->pixel_size();
    const double scale = os->scale_factor();
    // Compared in logical units: 1600x900 pixels at scale 2 is 800x450.
    const double width = pixel_width / scale, height = pixel_height / scale;
    const platform::MinimumSize& minimum = handles.minimum_size;
    if (width >= minimum.width && height >= minimum.height) return;
    // Only short sides grow: with a minimum of 1000x400 and a size of 800x450 it requests
    // 1000x450. The loop gets a size report only when the request succeeds and a waker is set.
    if (os->request_size(std::max(width, minimum.width), std::max(height, minimum.height)) && handles.waker) {
        handles.waker->report_size(os->key());
    }
}

// No OS title bar covers the content here, so both values are zero.
std::pair<double, double> titlebar_inset(const platform::OsWindow&) { return {0.0, 0.0}; }

bool native_controls(const WindowHandles&) {
    // An undecorated X11 window is borderless: no OS buttons are drawn over it, so the
    // application must draw its own whatever the fullscreen state.
    return false;
}

}  // namespace zal::py::window_events
