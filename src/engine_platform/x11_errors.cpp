/*
 * Installs a process-wide Xlib error handler that ignores BadWindow errors from SendEvent
 * requests. Every other error goes to the handler it replaced, or returns 0 when there was none.
 */
#include "engine_platform/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "engine_core/support/log.h"

namespace zal::platform {
namespace {

XErrorHandler previous_handler = nullptr;

int tolerant_handler(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        core::log::debug("engine_platform::x11", "ignored a wake-up sent to a window already destroyed");
        return 0;
    }
    return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void tolerate_stale_wakeups() {
    const XErrorHandler current = XSetErrorHandler(tolerant_handler);
    // The check keeps a second call from recording tolerant_handler as its own predecessor.
    if (current != tolerant_handler) previous_handler = current;
}

}  // namespace zal::platform
