/*
 * Wraps one SDL window for the run loop. open builds it hidden from a WindowRequest, applies the
 * minimum size and icon, and only then shows it; the other methods read or change its state
 * through SDL flags, and call the x11 helpers where SDL's view falls short. present copies the
 * renderer's ARGB frame into the window surface on each frame. SDL's per-press hit-test callback
 * leads into hit_area, which checks the custom resize border first and the drag-region test
 * second, and records in last_press_resized_ whether the press went to an OS resize. SDL holds
 * `this` as the hit-test data, and the destructor destroys the SDL window.
 */
#include "engine_platform/os_window.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine_core/support/log.h"
#include "engine_platform/x11_window.h"

namespace zal::platform {
namespace {

constexpr const char* log_target = "engine_platform::os_window";

// The window sides SDL is given: at least 1, and far below its int range.
int clamp_side(double side) { return int(std::clamp(std::ceil(side), 1.0, 16384.0)); }

// SDL's hit-test callback. `data` is the OsWindow registered in set_drag_regions, and each HitArea
// maps one to one onto the matching SDL result.
SDL_HitTestResult SDLCALL hit_test(SDL_Window*, const SDL_Point* area, void* data) {
    using Area = OsWindow::HitArea;
    switch (static_cast<OsWindow*>(data)->hit_area({double(area->x), double(area->y)})) {
        case Area::normal: return SDL_HITTEST_NORMAL;
        case Area::drag: return SDL_HITTEST_DRAGGABLE;
        case Area::top_left: return SDL_HITTEST_RESIZE_TOPLEFT;
        case Area::top: return SDL_HITTEST_RESIZE_TOP;
        case Area::top_right: return SDL_HITTEST_RESIZE_TOPRIGHT;
        case Area::right: return SDL_HITTEST_RESIZE_RIGHT;
        case Area::bottom_right: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        case Area::bottom: return SDL_HITTEST_RESIZE_BOTTOM;
        case Area::bottom_left: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case Area::left: return SDL_HITTEST_RESIZE_LEFT;
    }
    // Reached only for a value outside the named HitArea cases, since the switch returns for each
    // of them.
    return SDL_HITTEST_NORMAL;
}

}  // namespace

// Each flag comes from one request field. Both sides pass through clamp_side, so a request of 0 x
// 0 asks SDL for 1 x 1, and a width of 20000 becomes 16384.
std::unique_ptr<OsWindow> OsWindow::open(const WindowRequest& request, std::string& error) {
    // Hidden until the minimum size and the icon are set, so the window manager sees them
    // when it first manages the window.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (request.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!request.decorations) flags |= SDL_WINDOW_BORDERLESS;
    if (request.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (request.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          clamp_side(request.width), clamp_side(request.height), flags);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    // From here the unique_ptr owns the SDL window, and its destructor frees the window on any
    // later return.
    std::unique_ptr<OsWindow> opened(new OsWindow(window));
    if (request.minimum_size) opened->set_minimum_size(*request.minimum_size);
    if (request.icon) opened->set_icon(&*request.icon);
    SDL_ShowWindow(window);
    // Minimised only after SDL_ShowWindow, once the window has been shown.
    if (request.minimized) SDL_MinimizeWindow(window);
    return opened;
}

OsWindow::~OsWindow() { SDL_DestroyWindow(window_); }

WindowKey OsWindow::key() const { return SDL_GetWindowID(window_); }

std::pair<int, int> OsWindow::pixel_size() const {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return {width, height};
}

// Pixels per logical unit, measured on the width. A window 800 units wide drawn at 1600 pixels
// gives 2.0. A zero on either side gives 1.0 rather than a division by zero.
double OsWindow::scale_factor() const {
    int logical = 0, unused = 0;
    SDL_GetWindowSize(window_, &logical, &unused);
    const int pixels = pixel_size().first;
    return logical > 0 && pixels > 0 ? double(pixels) / double(logical) : 1.0;
}

bool OsWindow::present(const FramePixels& pixels) {
    // Fetched every frame: a resize frees the previous surface.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        core::log::warn(log_target, "the window's surface is unavailable", {{"error", SDL_GetError()}});
        return false;
    }
    // Only the overlap is copied. An 800x600 frame on an 810x590 surface copies 800x590 and leaves
    // the surface's other pixels as they were.
    const int width = std::min(surface->w, pixels.width);
    const int height = std::min(surface->h, pixels.height);
    // If a surface needs locking and the lock fails, nothing is drawn and the call returns false.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const Uint32 format = surface->format->format;
    auto* destination = static_cast<std::uint8_t*>(surface->pixels);
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        // The same 32-bit words: premultiplied colour over black is what an opaque surface shows.
        for (int y = 0; y < height; ++y) {
            // The copy goes row by row because the surface pitch and the frame stride can differ.
            // Each row is width * 4 bytes, and a zero width or height runs no rows.
            std::memcpy(destination + std::size_t(y) * surface->pitch, pixels.data + std::size_t(y) * pixels.stride,
                        std::size_t(width) * 4);
        }
    } else if (width > 0 && height > 0) {
        // Other surface formats go through SDL's conversion from ARGB8888. It is skipped when the
        // overlap is empty.
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, pixels.data, pixels.stride, format, destination,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // SDL_UpdateWindowSurface returns 0 on success, which becomes true here.
    return SDL_UpdateWindowSurface(window_) == 0;
}

// The test is kept behind a unique_ptr that hit_area reads on each press. Setting a new test
// replaces the old one and registers the same callback with `this` again.
void OsWindow::set_drag_regions(DragRegionTest test) {
    drag_regions_ = std::make_unique<DragRegionTest>(std::move(test));
    if (SDL_SetWindowHitTest(window_, hit_test, this) != 0) {
        core::log::debug(log_target, "drag regions are not supported by this video driver", {{"error", SDL_GetError()}});
    }
}

void OsWindow::set_resize_border(double pixels) { resize_border_ = pixels; }

// The flag is reset on every press, so last_press_resized() reports only the latest press.
OsWindow::HitArea OsWindow::hit_area(core::geometry::Point at) {
    last_press_resized_ = false;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // The custom resize border applies only to a borderless window that is neither maximised nor
    // fullscreen. In every other case the window gets only drag or normal.
    const bool framed_by_os = !(flags & SDL_WINDOW_BORDERLESS) || (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN));
    if (resize_border_ > 0.0 && !framed_by_os) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        // Edges are measured in logical units. With a 4-unit border on an 800x600 window, x below
        // 4 is left and x at or above 796 is right; a corner needs both a horizontal and a
        // vertical edge.
        const bool left = at.x < resize_border_, right = at.x >= width - resize_border_;
        const bool top = at.y < resize_border_, bottom = at.y >= height - resize_border_;
        if (left || right || top || bottom) {
            last_press_resized_ = true;
            // Top and bottom are tested before the plain sides, so a press in a corner yields the
            // diagonal resize.
            if (top) return left ? HitArea::top_left : right ? HitArea::top_right : HitArea::top;
            if (bottom) return left ? HitArea::bottom_left : right ? HitArea::bottom_right : HitArea::bottom;
            return left ? HitArea::left : HitArea::right;
        }
    }
    // Outside the border, a press drags only when a drag-region test is set and it answers true.
    return drag_regions_ && (*drag_regions_)(at) ? HitArea::drag : HitArea::normal;
}

void OsWindow::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void OsWindow::set_decorations(bool on) { SDL_SetWindowBordered(window_, on ? SDL_TRUE : SDL_FALSE); }

void OsWindow::set_fullscreen(bool on) {
    // Fullscreen here means SDL's desktop mode, and 0 returns the window to windowed mode. A
    // failure only logs.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        core::log::warn(log_target, "the window's fullscreen state could not be changed", {{"error", SDL_GetError()}});
    }
}

void OsWindow::set_minimum_size(const MinimumSize& size) {
    if (!size.any()) {
        // SDL keeps at least 1x1; the hint itself goes where the window system allows.
        SDL_SetWindowMinimumSize(window_, 1, 1);
        x11::clear_minimum_size(window_);
        return;
    }
    // Each side is rounded up and clamped to 1..16384, so a minimum of 0 x 300 becomes 1 x 300.
    // any() only guarantees that one side is positive.
    SDL_SetWindowMinimumSize(window_, clamp_side(size.width), clamp_side(size.height));
}

void OsWindow::set_icon(const WindowIcon* icon) {
    if (!icon) {
        x11::delete_icon(window_);
        return;
    }
    // The X server ends a client whose property outgrows its largest request, and SDL
    // takes sides and rows as ints.
    const std::uint64_t pixels = std::uint64_t(icon->width) * icon->height;
    const std::size_t limit = x11::max_property_bytes(window_);
    // The row pitch width * 4 and the height must fit in an int. The size check counts two 32-bit
    // words beyond the pixels, and a limit of 0 skips that check.
    if (std::uint64_t(icon->width) * 4 > INT_MAX || icon->height > INT_MAX || (limit && (pixels + 2) * 4 > limit)) {
        core::log::warn(log_target, "the window icon is too large for the window system; the window keeps its icon",
                        {{"width", std::to_string(icon->width)}, {"height", std::to_string(icon->height)}});
        return;
    }
    // The surface borrows the icon's bytes rather than copying them, and it is freed before this
    // method returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon->rgba.data()),
                                                              int(icon->width), int(icon->height), 32,
                                                              int(icon->width * 4), SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        core::log::warn(log_target, "the window icon could not be made", {{"error", SDL_GetError()}});
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

bool OsWindow::is_maximized() const {
    // SDL drops its maximised flag while the window is minimised; the window manager's
    // state keeps it.
    return x11::is_maximized(window_).value_or((SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0);
}
bool OsWindow::is_minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
bool OsWindow::is_fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
bool OsWindow::has_focus() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void OsWindow::maximize() { SDL_MaximizeWindow(window_); }

void OsWindow::minimize() { SDL_MinimizeWindow(window_); }

// If the window is not minimised, an SDL restore happens only when it is maximised. If it is
// minimised, one SDL restore un-iconifies it; then, if it was maximised, x11::unmaximize is tried,
// and a second SDL restore is made when that returns false.
void OsWindow::restore() {
    // Read before any change, so that the state the window had while minimised decides the steps.
    const bool maximized = is_maximized();
    if (!is_minimized()) {
        if (maximized) SDL_RestoreWindow(window_);
        return;
    }
    SDL_RestoreWindow(window_);
    // SDL's own un-maximise went out while the window was still iconified, where the window
    // manager does not read it.
    if (maximized && !x11::unmaximize(window_)) SDL_RestoreWindow(window_);
}

// Goes through restore, so a window that is both minimised and maximised is un-iconified as well
// as un-maximised.
void OsWindow::toggle_maximize() {
    if (is_maximized()) {
        restore();
    } else {
        maximize();
    }
}

void OsWindow::show_system_menu(core::geometry::Point at) {
    // The point is rounded to whole pixels, and a false return only logs at debug level.
    if (!x11::show_window_menu(window_, int(std::lround(at.x)), int(std::lround(at.y)))) {
        core::log::debug(log_target, "the window manager offers no window menu");
    }
}

// Reads the size back at once and compares it with the clamped request. A request of 0.2 x 0.2 is
// met by 1 x 1, and any size SDL does not report back as requested yields false.
bool OsWindow::request_size(double width, double height) {
    const int wanted_width = clamp_side(width), wanted_height = clamp_side(height);
    SDL_SetWindowSize(window_, wanted_width, wanted_height);
    int now_width = 0, now_height = 0;
    SDL_GetWindowSize(window_, &now_width, &now_height);
    return now_width == wanted_width && now_height == wanted_height;
}

}  // namespace zal::platform
