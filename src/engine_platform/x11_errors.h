// Tolerance for one X11 error SDL provokes itself: its loop wake-up, sent over a second
// display connection, can reach a window the loop has just destroyed (BadWindow on
// SendEvent), and Xlib's default error handler would end the process for it.
#pragma once

namespace zal::platform {

// Installs the tolerant handler in front of the current one (Xlib's handler is process-wide
// and needs no connection). Other errors still reach the handler that was there before.
void tolerate_stale_wakeups();

}  // namespace zal::platform
