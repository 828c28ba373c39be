// Reaping of terminal children that outlive their session: a hung-up program usually exits
// at once, but not always, and no one may wait for it on the window's thread.
#pragma once

#include <sys/types.h>

namespace zal::platform::terminal {

// Whether `pid` has exited and been reaped now (also when it is no child of ours any more).
bool try_reap(pid_t pid);

// Reaps `pid` once it exits, from a background thread that ends when no child is left.
void reap_later(pid_t pid);

}  // namespace zal::platform::terminal
