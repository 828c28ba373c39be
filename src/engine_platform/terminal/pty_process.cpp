/*
 * Runs a program on a pseudo-terminal and moves bytes between it and the owning thread. spawn
 * builds argv and the environment before forkpty; the child resets its signals and marks its
 * descriptors close-on-exec, and an exec failure comes back through a close-on-exec pipe. One I/O
 * thread then polls the master and a wake pipe, filling output_ up to its limit and draining
 * input_; take_output, write and the destructor poke the pipe so the thread recomputes what it
 * waits for. When the program closes its terminal, the thread drops further input and reaps the
 * child; otherwise the destructor stops the thread and hands an unreaped child on.
 */
#include "engine_platform/terminal/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine_core/support/log.h"
#include "engine_platform/terminal/child_command.h"
#include "engine_platform/terminal/child_reaper.h"

extern char** environ;

namespace zal::platform::terminal {

namespace {

constexpr std::size_t read_chunk = 4096;

std::string error_text(int error) { return std::strerror(error); }

void close_quietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// In the forked child: only async-signal-safe calls until exec. The child keeps nothing of
// ours but its terminal: every other descriptor closes on exec, signal handling is reset
// (the interpreter ignores SIGPIPE), and an exec failure goes back through `error_pipe`.
[[noreturn]] void exec_child(int error_pipe, char* const argv[], char* const envp[], int descriptor_limit) {
    // A signal mask survives fork and exec, so it is emptied before the program starts.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    // Every signal goes back to its default action. The calls for signals that cannot be changed
    // simply fail.
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &default_action, nullptr);
    // Marks every descriptor from 3 upward in one call. If close_range fails, each descriptor
    // below the limit measured before the fork is marked one at a time.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < descriptor_limit; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::execve(argv[0], argv, envp);
    const int error = errno;
    // These bytes are all the parent reads before the child exits with 127.
    [[maybe_unused]] const ssize_t written = ::write(error_pipe, &error, sizeof error);
    ::_exit(127);
}

// An unlimited or unreadable limit gives 65536, and a larger limit is capped at 1048576, which
// bounds the child's fallback loop.
int descriptor_limit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 16;
    return int(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

// The errno the child sent before exiting, or 0 once exec closed the pipe.
int read_exec_error(int error_pipe) {
    int error = 0;
    ssize_t got;
    do {
        got = ::read(error_pipe, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    // End of file after a successful exec closed the pipe, a short read, or a failed read each
    // count as no error.
    return got == ssize_t(sizeof error) ? error : 0;
}

void wait_blocking(pid_t pid) {
    // Used only after a failed exec, when the child exits right after writing its errno.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::variant<std::unique_ptr<PtyProcess>, std::string> PtyProcess::spawn(std::string_view program, uint16_t cols,
                                                                          uint16_t rows) {
    auto made = make_child_command(program, cols, rows, environ);
    if (const int* error = std::get_if<int>(&made)) return error_text(*error);
    ChildCommand& command = std::get<ChildCommand>(made);
    // Everything the child needs is built before the fork: it may not allocate.
    std::array<char*, 2> argv{command.program.data(), nullptr};
    std::vector<char*> envp;
    envp.reserve(command.environment.size() + 1);
    for (std::string& entry : command.environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Measured before the fork because the child may call only async-signal-safe functions.
    const int limit = descriptor_limit();

    int error_pipe[2], wake_pipe[2];
    // Close-on-exec on the error pipe means a successful exec closes the child's write end, which
    // is what ends the parent's read.
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) return error_text(errno);
    // Non-blocking, so poke never stalls on a full pipe and a drain stops once the pipe is empty.
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        close_quietly(error_pipe[0]);
        close_quietly(error_pipe[1]);
        return error_text(error);
    }
    const auto close_pipes = [&] {
        for (int fd : {error_pipe[0], error_pipe[1], wake_pipe[0], wake_pipe[1]}) close_quietly(fd);
    };

    struct winsize size {};
    size.ws_row = rows;
    size.ws_col = cols;
    int master = -1;
    // The size is passed to forkpty, so the program sees cols x rows from its first moment.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        const int error = errno;
        close_pipes();
        return error_text(error);
    }
    if (pid == 0) exec_child(error_pipe[1], argv.data(), envp.data(), limit);

    // forkpty's controlling side is inheritable; no later child of this process may hold it.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    // The parent's own write end must be closed first, or the read below would never see end of
    // file.
    close_quietly(error_pipe[1]);
    error_pipe[1] = -1;
    const int exec_error = read_exec_error(error_pipe[0]);
    close_quietly(error_pipe[0]);
    error_pipe[0] = -1;
    if (exec_error != 0) {
        // Waits for the failed child, which keeps it from lingering as a zombie.
        wait_blocking(pid);
        close_quietly(master);
        close_pipes();
        return error_text(exec_error);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    std::unique_ptr<PtyProcess> process(new PtyProcess(pid, master, wake_pipe[0], wake_pipe[1]));
    try {
        // The thread is given a raw pointer; the destructor joins it before any member is
        // destroyed.
        process->io_ = std::thread([raw = process.get()] { raw->run_io(); });
    } catch (const std::system_error&) {
        core::log::internal_fault("failed to spawn thread");
    }
    return process;
}

PtyProcess::PtyProcess(pid_t pid, int master, int wake_read, int wake_write)
    : pid_(pid), master_(master), wake_read_(wake_read), wake_write_(wake_write) {}

PtyProcess::~PtyProcess() {
    // stopping_ is set before the poke, so the thread sees it as soon as poll returns.
    stopping_ = true;
    poke();
    if (io_.joinable()) io_.join();
    close_quietly(wake_read_);
    close_quietly(wake_write_);
    close_quietly(master_);
    // reaped_ is true only once wait_for_exit has reaped the child. Otherwise one non-blocking try
    // is made, and the background reaper takes a child that is still running.
    if (!reaped_ && !try_reap(pid_)) reap_later(pid_);
}

void PtyProcess::poke() const {
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(wake_write_, &byte, 1);
}

void PtyProcess::drain_wake_pipe() const {
    std::array<char, 64> drained;
    // Reads until the non-blocking pipe is empty, so stale pokes do not wake poll again.
    while (::read(wake_read_, drained.data(), drained.size()) > 0) {
    }
}

void PtyProcess::take_output(std::string& out) {
    out.clear();
    bool was_paused;
    {
        std::lock_guard lock(output_mutex_);
        // The size is read before the swap. If the thread had paused reading at the limit, the
        // poke makes it poll the master again.
        was_paused = output_.size() >= pending_output_limit;
        std::swap(out, output_);
    }
    if (was_paused) poke();
}

void PtyProcess::write(std::string_view bytes) {
    if (bytes.empty()) return;
    {
        std::lock_guard lock(input_mutex_);
        // All or nothing: a write that would push the queue past the limit is dropped whole. With
        // 1 MiB minus 10 bytes queued, a 20-byte write is dropped.
        if (input_closed_ || input_.size() + bytes.size() > pending_input_limit) return;
        input_.append(bytes);
    }
    poke();
}

// The new size goes to the master with TIOCSWINSZ, and the result is not checked.
void PtyProcess::resize(uint16_t cols, uint16_t rows) {
    struct winsize size {};
    size.ws_row = rows;
    size.ws_col = cols;
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProcess::set_waker(std::optional<EventLoopWaker> waker) {
    std::lock_guard lock(waker_mutex_);
    waker_ = std::move(waker);
}

void PtyProcess::run_io() {
    bool reading = true;
    while (reading && !stopping_) {
        bool paused, has_input;
        {
            std::lock_guard lock(output_mutex_);
            paused = output_.size() >= pending_output_limit;
        }
        {
            std::lock_guard lock(input_mutex_);
            has_input = !input_.empty();
        }
        // With output paused and no input queued, the master's slot gets fd -1, so poll ignores it
        // and sleeps on the wake pipe alone.
        const short wanted = short((paused ? 0 : POLLIN) | (has_input ? POLLOUT : 0));
        std::array<pollfd, 2> fds{pollfd{wake_read_, POLLIN, 0}, pollfd{wanted ? master_ : -1, wanted, 0}};
        // No timeout: only the wake pipe or the terminal ends the wait. Errors other than EINTR
        // leave the loop.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) drain_wake_pipe();
        // Checked again after waking, so the destructor's poke stops the thread before any further
        // terminal I/O.
        if (stopping_) return;
        // A hang-up fails the write, which then stops asking to write.
        if (fds[1].revents & (POLLOUT | POLLHUP | POLLERR)) write_input();
        // A paused read is skipped even when a hang-up is flagged. reading turns false at end of
        // file or on a hard read error.
        if (!paused && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) reading = read_output();
    }
    // The destructor owns teardown from here; the closed-input and reap steps run only when the
    // program ended the session.
    if (stopping_) return;
    // The program closed its terminal: what it is sent from now on goes nowhere.
    {
        std::lock_guard lock(input_mutex_);
        input_closed_ = true;
        input_.clear();
    }
    wait_for_exit();
}

bool PtyProcess::read_output() {
    std::array<char, read_chunk> chunk;
    const ssize_t got = ::read(master_, chunk.data(), chunk.size());
    // EAGAIN and EINTR keep the loop reading. Any other error ends it, just as end of file does.
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    if (got == 0) return false;
    bool was_empty;
    {
        std::lock_guard lock(output_mutex_);
        was_empty = output_.empty();
        output_.append(chunk.data(), std::size_t(got));
    }
    // One wake per batch: a wake per chunk would crowd input out of the loop's queue.
    if (was_empty) {
        std::lock_guard lock(waker_mutex_);
        if (waker_) waker_->wake();
    }
    return true;
}

void PtyProcess::write_input() {
    std::lock_guard lock(input_mutex_);
    if (input_.empty()) return;
    // A partial write keeps the remainder at the front of input_ for the next POLLOUT.
    const ssize_t written = ::write(master_, input_.data(), input_.size());
    if (written > 0) {
        input_.erase(0, std::size_t(written));
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
        // A hard error closes input for good, so later write() calls drop their bytes.
        input_closed_ = true;
        input_.clear();
    }
}

void PtyProcess::wait_for_exit() {
    // Its terminal closed, the program is about to exit; waiting here (never on the window's
    // thread) leaves no zombie behind while the session lives on.
    int pause_ms = 2;
    while (!stopping_) {
        if (try_reap(pid_)) {
            reaped_ = true;
            return;
        }
        // Polling the wake pipe doubles as the sleep, so the destructor's poke cuts the wait
        // short. The pauses run 2, 4, 8, and so on up to 200 ms.
        pollfd wake{wake_read_, POLLIN, 0};
        if (::poll(&wake, 1, pause_ms) > 0) drain_wake_pipe();
        pause_ms = std::min(pause_ms * 2, 200);
    }
}

}  // namespace zal::platform::terminal
