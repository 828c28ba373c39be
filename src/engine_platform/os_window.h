// OsWindow: one open OS window, its surface and the window operations the run loop uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine_core/geometry/affine.h"
#include "engine_platform/window_request.h"

struct SDL_Window;

namespace zal::platform {

// Premultiplied 32-bit ARGB pixels in native-endian words, as the renderer leaves them.
struct FramePixels {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

class OsWindow {
public:
    // Answers whether a window point lies in a drag region (window moves when pressed there).
    using DragRegionTest = std::function<bool(core::geometry::Point)>;

    // Nothing when the windowing library refused; `error` then holds its reason.
    static std::unique_ptr<OsWindow> open(const WindowRequest& request, std::string& error);
    ~OsWindow();
    OsWindow(const OsWindow&) = delete;
    OsWindow& operator=(const OsWindow&) = delete;

    WindowKey key() const;
    // The size of the drawing surface in pixels.
    std::pair<int, int> pixel_size() const;
    double scale_factor() const;

    // Copies the pixels into the window's surface and shows them; false when the surface
    // could not be had (the caller draws the next frame in full).
    bool present(const FramePixels& pixels);

    // Presses over a drag region start an OS window move; unsupported drivers skip it.
    void set_drag_regions(DragRegionTest test);
    // Without decorations, presses within this many pixels of an edge resize the window.
    void set_resize_border(double pixels);
    // Whether the last press the hit test saw started an OS resize (the press is the OS's).
    bool last_press_resized() const { return last_press_resized_; }

    enum class HitArea { normal, drag, top_left, top, top_right, right, bottom_right, bottom, bottom_left, left };
    // What a press at `at` does; asked by the windowing library on every press.
    HitArea hit_area(core::geometry::Point at);

    void set_title(const std::string& title);
    void set_decorations(bool on);
    void set_fullscreen(bool on);
    // Both sides 0: no minimum.
    void set_minimum_size(const MinimumSize& size);
    // Nothing removes the icon.
    void set_icon(const WindowIcon* icon);

    bool is_maximized() const;
    bool is_minimized() const;
    bool is_fullscreen() const;
    bool has_focus() const;

    void maximize();
    void minimize();
    // Un-minimises, then un-maximises.
    void restore();
    void toggle_maximize();
    void show_system_menu(core::geometry::Point at);

    // Asks for an inner size in logical units; whether the window has it on return.
    bool request_size(double width, double height);

private:
    explicit OsWindow(SDL_Window* window) : window_(window) {}
    SDL_Window* window_;
    std::unique_ptr<DragRegionTest> drag_regions_;
    double resize_border_ = 0.0;
    bool last_press_resized_ = false;
};

}  // namespace zal::platform
