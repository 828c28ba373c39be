// A program running on a pseudo-terminal, and the one I/O thread that moves its output into
// a pending buffer (waking the event loop when the buffer turns non-empty) and writes the
// input queued for it, so the window's thread never blocks on the terminal.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "engine_platform/event_loop_waker.h"

namespace zal::platform::terminal {

class PtyProcess {
public:
    // Reading pauses while this much output waits to be taken: a fast program cannot
    // exhaust memory.
    static constexpr std::size_t pending_output_limit = std::size_t(1) << 20;
    // Input beyond this, queued while the program does not read, is dropped.
    static constexpr std::size_t pending_input_limit = std::size_t(1) << 20;

    // Starts `program` with no arguments on a new `cols` x `rows` pseudo-terminal. The
    // program is executed directly, never through a shell. On failure, the reason's text.
    static std::variant<std::unique_ptr<PtyProcess>, std::string> spawn(std::string_view program, uint16_t cols,
                                                                         uint16_t rows);

    // Stops the I/O thread and closes the terminal, which hangs the program up; the child
    // is reaped now or, if it lingers, in the background.
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    // Moves all pending output into `out` (its old content is dropped, its buffer reused).
    void take_output(std::string& out);
    // Queues bytes for the program; silently dropped once it has gone.
    void write(std::string_view bytes);
    // Tells the program its new size (SIGWINCH); a failure is ignored.
    void resize(uint16_t cols, uint16_t rows);
    // The loop to wake when output arrives; none outside a run.
    void set_waker(std::optional<EventLoopWaker> waker);

    pid_t pid() const { return pid_; }

private:
    PtyProcess(pid_t pid, int master, int wake_read, int wake_write);

    void run_io();
    // One read of output; false at its end.
    bool read_output();
    void write_input();
    void wait_for_exit();
    void poke() const;
    void drain_wake_pipe() const;

    pid_t pid_;
    int master_;
    // The I/O thread sleeps in poll(); a byte in this pipe wakes it to stop, write or read on.
    int wake_read_;
    int wake_write_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> reaped_{false};

    std::mutex output_mutex_;
    std::string output_;
    std::mutex input_mutex_;
    std::string input_;
    bool input_closed_ = false;
    std::mutex waker_mutex_;
    std::optional<EventLoopWaker> waker_;

    std::thread io_;
};

}  // namespace zal::platform::terminal
