/*
 * Keeps one process-wide list of pids still to reap, served by at most one detached thread at a
 * time. reap_later adds a pid and starts the thread only when none is running. The thread retries
 * waitpid under the mutex with a growing pause until the list is empty, then clears running and
 * ends.
 */
#include "engine_platform/terminal/child_reaper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "engine_core/support/log.h"

namespace zal::platform::terminal {

namespace {

struct Reaper {
    std::mutex mutex;
    std::vector<pid_t> waiting;
    bool running = false;
};

// Never destroyed: the reaping thread may still be sleeping when the process exits.
Reaper& reaper() {
    static Reaper* instance = new Reaper;
    return *instance;
}

void reap_until_none_left() {
    Reaper& state = reaper();
    // The pause doubles from 5 ms up to a cap of 200 ms: 5, 10, 20, 40, 80, 160, then 200 from
    // then on.
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
        std::lock_guard lock(state.mutex);
        std::erase_if(state.waiting, try_reap);
        // running is cleared under the same lock reap_later takes, so a pid added afterwards
        // starts a fresh thread instead of waiting on one that is ending.
        if (state.waiting.empty()) {
            state.running = false;
            return;
        }
    }
}

}  // namespace

bool try_reap(pid_t pid) {
    int status = 0;
    pid_t result;
    do {
        // WNOHANG never blocks. A call cut short by a signal is retried.
        result = ::waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD counts as reaped, because the pid is no longer a child, so it leaves the list.
    return result == pid || (result < 0 && errno == ECHILD);
}

void reap_later(pid_t pid) {
    Reaper& state = reaper();
    std::lock_guard lock(state.mutex);
    state.waiting.push_back(pid);
    if (state.running) return;
    try {
        std::thread(reap_until_none_left).detach();
    } catch (const std::system_error&) {
        core::log::internal_fault("failed to spawn thread");
    }
    state.running = true;
}

}  // namespace zal::platform::terminal
