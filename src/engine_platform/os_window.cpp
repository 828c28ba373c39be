#include "engine_platform/os_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine_core/support/log.h"

namespace zal::platform {
namespace {

constexpr const char* log_target = "engine_platform::os_window";

SDL_HitTestResult SDLCALL hit_test(SDL_Window*, const SDL_Point* area, void* data) {
    const auto& test = *static_cast<const OsWindow::DragRegionTest*>(data);
    return test({double(area->x), double(area->y)}) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

int clamp_side(std::uint32_t side) { return int(std::clamp<std::uint32_t>(side, 1, 16384)); }

}  // namespace

std::unique_ptr<OsWindow> OsWindow::open(const WindowRequest& request, std::string& error) {
    Uint32 flags = 0;
    if (request.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!request.decorations) flags |= SDL_WINDOW_BORDERLESS;
    if (request.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (request.minimized) flags |= SDL_WINDOW_MINIMIZED;
    SDL_Window* window = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          clamp_side(request.width), clamp_side(request.height), flags);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<OsWindow>(new OsWindow(window));
}

OsWindow::~OsWindow() { SDL_DestroyWindow(window_); }

WindowKey OsWindow::key() const { return SDL_GetWindowID(window_); }

std::pair<int, int> OsWindow::pixel_size() const {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return {width, height};
}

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
    const int width = std::min(surface->w, pixels.width);
    const int height = std::min(surface->h, pixels.height);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const Uint32 format = surface->format->format;
    auto* destination = static_cast<std::uint8_t*>(surface->pixels);
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        // The same 32-bit words: premultiplied colour over black is what an opaque surface shows.
        for (int y = 0; y < height; ++y) {
            std::memcpy(destination + std::size_t(y) * surface->pitch, pixels.data + std::size_t(y) * pixels.stride,
                        std::size_t(width) * 4);
        }
    } else if (width > 0 && height > 0) {
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, pixels.data, pixels.stride, format, destination,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurface(window_) == 0;
}

void OsWindow::set_drag_regions(DragRegionTest test) {
    drag_regions_ = std::make_unique<DragRegionTest>(std::move(test));
    if (SDL_SetWindowHitTest(window_, hit_test, drag_regions_.get()) != 0) {
        core::log::debug(log_target, "drag regions are not supported by this video driver", {{"error", SDL_GetError()}});
    }
}

void OsWindow::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool OsWindow::is_maximized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }
bool OsWindow::is_minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void OsWindow::toggle_maximize() {
    if (is_maximized()) {
        SDL_RestoreWindow(window_);
    } else {
        SDL_MaximizeWindow(window_);
    }
}

void OsWindow::minimize() { SDL_MinimizeWindow(window_); }

}  // namespace zal::platform
