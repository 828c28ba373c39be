/*
 * Performs window operations on the X11 display connection and window id that SDL reports for an
 * SDL window. Each public function first resolves those handles and gives up when the window is
 * not on X11. It then reads a property, changes a property or size hint directly, or sends an EWMH
 * client message to the root window for the window manager to act on. Every write is followed by
 * XFlush, so the request reaches the server at once instead of waiting in Xlib's output buffer.
 */
#include "engine_platform/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <initializer_list>

namespace zal::platform::x11 {
namespace {

// Both fields must be set for the window to count as X11; a default-constructed value tests false.
struct Handles {
    Display* display = nullptr;
    Window window = 0;
    explicit operator bool() const { return display && window; }
};

Handles handles_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo requires the caller's SDL version in info.version before it fills in the
    // rest.
    SDL_VERSION(&info.version);
    // On any other video backend the lookup fails or reports another subsystem, so every caller
    // gets an empty Handles.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Client messages to the root window are how EWMH clients ask the window manager.
void send_to_manager(const Handles& x, Atom type, long d0, long d1, long d2, long d3) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x.window;
    event.xclient.message_type = type;
    // Format 32 makes the five data slots longs; d0 to d3 fill the first four, and the fifth stays
    // zero from the value-initialised event.
    event.xclient.format = 32;
    event.xclient.data.l[0] = d0;
    event.xclient.data.l[1] = d1;
    event.xclient.data.l[2] = d2;
    event.xclient.data.l[3] = d3;
    // EWMH requires messages to the root window to be sent with these two masks, so that the
    // window manager, which selects SubstructureRedirect on the root, receives them.
    XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(x.display);
}

// How many of `wanted` the atom-list property `name` of `owner` holds.
int count_atoms(Display* display, Window owner, const char* name, std::initializer_list<Atom> wanted) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length argument counts 4-byte units, so up to 4096 atoms are read, and the property is
    // not deleted. A missing property still succeeds, with type None and no data, and yields 0.
    if (XGetWindowProperty(display, owner, XInternAtom(display, name, False), 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data) != Success) {
        return 0;
    }
    int found = 0;
    // Xlib returns format-32 items as long-sized values, which is the width of Atom, so the buffer
    // can be read as an Atom array.
    if (data && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        // Each list entry adds one per match. For example, _NET_WM_STATE holding both
        // MAXIMIZED_VERT and MAXIMIZED_HORZ, checked against those two, gives 2.
        for (unsigned long i = 0; i < count; ++i) found += std::count(wanted.begin(), wanted.end(), atoms[i]);
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

std::optional<bool> is_maximized(SDL_Window* window) {
    const Handles x = handles_of(window);
    if (!x) return std::nullopt;
    const Atom vertical = XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    // Both axes must be maximised; a window maximised only vertically reports false.
    return count_atoms(x.display, x.window, "_NET_WM_STATE", {vertical, horizontal}) == 2;
}

bool delete_icon(SDL_Window* window) {
    const Handles x = handles_of(window);
    if (!x) return false;
    XDeleteProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_ICON", False));
    XFlush(x.display);
    return true;
}

bool clear_minimum_size(SDL_Window* window) {
    const Handles x = handles_of(window);
    if (!x) return false;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return false;
    long supplied = 0;
    // The current hints are read first so that only PMinSize changes and every other hint the
    // window carries is written back unchanged.
    XGetWMNormalHints(x.display, x.window, hints, &supplied);
    // Only the flag is cleared; the min_width and min_height fields remain but are no longer
    // marked as supplied.
    hints->flags &= ~PMinSize;
    XSetWMNormalHints(x.display, x.window, hints);
    XFree(hints);
    XFlush(x.display);
    return true;
}

bool unmaximize(SDL_Window* window) {
    const Handles x = handles_of(window);
    if (!x) return false;
    constexpr long remove = 0;
    constexpr long normal_source = 1;
    // The _NET_WM_STATE data is, in order: the action (0 removes), the two state atoms, and a
    // source indication of 1 for a normal application.
    send_to_manager(x, XInternAtom(x.display, "_NET_WM_STATE", False), remove,
                    long(XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                    long(XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), normal_source);
    return true;
}

bool show_window_menu(SDL_Window* window, int x_in_window, int y_in_window) {
    const Handles x = handles_of(window);
    if (!x) return false;
    const Atom menu = XInternAtom(x.display, "_GTK_SHOW_WINDOW_MENU", False);
    // Returns false before touching the pointer grab when the manager does not advertise the
    // message.
    if (count_atoms(x.display, DefaultRootWindow(x.display), "_NET_SUPPORTED", {menu}) == 0) return false;
    Window child = 0;
    int root_x = 0, root_y = 0;
    // The message carries root-window coordinates, so the point is translated out of the window's
    // own coordinate space.
    XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), x_in_window, y_in_window, &root_x,
                          &root_y, &child);
    // The manager grabs the pointer for its menu; the press that asked must let go of it.
    XUngrabPointer(x.display, CurrentTime);
    constexpr long core_pointer = 0;
    // The data is the device id (0 for the core pointer), then the root x and y.
    send_to_manager(x, menu, core_pointer, root_x, root_y, 0);
    return true;
}

std::size_t max_property_bytes(SDL_Window* window) {
    const Handles x = handles_of(window);
    if (!x) return 0;
    // XExtendedMaxRequestSize returns 0 when the server lacks the BIG-REQUESTS extension; the
    // plain limit is used then.
    long units = XExtendedMaxRequestSize(x.display);
    if (units == 0) units = XMaxRequestSize(x.display);
    // A request's length counts 4-byte units; the property request's own header takes 6.
    return units > 6 ? std::size_t(units - 6) * 4 : 0;
}

}  // namespace zal::platform::x11
