// The window operations SDL does not offer on X11, done on SDL's own display connection:
// each answers false (doing nothing) when the window is not an X11 window.
#pragma once

#include <cstddef>
#include <optional>

struct SDL_Window;

namespace zal::platform::x11 {

// Whether the window manager keeps the window maximised (_NET_WM_STATE), also while it is
// iconified, when SDL forgets it; nothing off X11.
std::optional<bool> is_maximized(SDL_Window* window);
// Deletes _NET_WM_ICON (SDL can set an icon, not remove one).
bool delete_icon(SDL_Window* window);
// Drops the minimum size from WM_NORMAL_HINTS (SDL only knows minimums of at least 1x1).
bool clear_minimum_size(SDL_Window* window);
// Asks the window manager to un-maximise, also while the window is iconified, when SDL
// would only rewrite a property the manager no longer reads.
bool unmaximize(SDL_Window* window);
// Opens the window manager's window menu at a point of the window, through
// _GTK_SHOW_WINDOW_MENU, when the manager lists that message in _NET_SUPPORTED.
bool show_window_menu(SDL_Window* window, int x, int y);
// The largest window property the server takes in one request, in bytes (0 off X11).
std::size_t max_property_bytes(SDL_Window* window);

}  // namespace zal::platform::x11
