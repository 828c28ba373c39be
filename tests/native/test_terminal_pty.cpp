// Programs on a pseudo-terminal: output through the I/O thread, input and replies back, the
// cap on output nobody takes, and reaping when the session goes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine_platform/terminal/pty_process.h"

using zal::platform::terminal::PtyProcess;

namespace {

std::unique_ptr<PtyProcess> spawn(std::string_view program) {
    auto started = PtyProcess::spawn(program, 80, 24);
    if (auto* error = std::get_if<std::string>(&started)) ADD_FAILURE() << *error;
    return std::move(std::get<std::unique_ptr<PtyProcess>>(started));
}

// Takes output until it holds `expected`, for at most ten seconds.
std::string output_until(PtyProcess& process, std::string_view expected) {
    std::string all, taken;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (all.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        process.take_output(taken);
        all += taken;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return all;
}

bool gone(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Reaped means no such child any more: kill reports ESRCH only then, not for a zombie.
        if (::kill(pid, 0) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

TEST(TerminalPty, EchoesInputAndIsReapedWhenDropped) {
    auto process = spawn("/bin/cat");
    process->write("hello pty\r");
    const std::string echoed = output_until(*process, "hello pty\r\nhello pty\r\n");
    EXPECT_NE(echoed.find("hello pty\r\nhello pty\r\n"), std::string::npos) << echoed;
    const pid_t pid = process->pid();
    process.reset();
    EXPECT_TRUE(gone(pid));
}

TEST(TerminalPty, StartFailuresAreReportedAsText) {
    auto missing = PtyProcess::spawn("/nonexistent/program", 10, 2);
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_EQ(std::get<std::string>(missing), "No such file or directory");
    auto directory = PtyProcess::spawn("/", 10, 2);
    EXPECT_EQ(std::get<std::string>(directory), "Permission denied");
}

TEST(TerminalPty, ReadingPausesAtTheCapUntilOutputIsTaken) {
    // `yes` writes without end; untaken output must stop growing near the cap.
    auto process = spawn("/usr/bin/yes");
    std::string taken;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (taken.size() < PtyProcess::pending_output_limit && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        process->take_output(taken);
    }
    EXPECT_GE(taken.size(), PtyProcess::pending_output_limit);
    EXPECT_LT(taken.size(), PtyProcess::pending_output_limit + 4096);
    // Taking resumes reading.
    EXPECT_NE(output_until(*process, "y\r\ny\r\n").find("y\r\n"), std::string::npos);
    const pid_t pid = process->pid();
    process.reset();
    EXPECT_TRUE(gone(pid));
}

TEST(TerminalPty, AnExitedProgramIsReapedWhileTheSessionLives) {
    auto process = spawn("/bin/true");
    EXPECT_TRUE(gone(process->pid()));
    // Writing to it now goes nowhere.
    process->write("ignored");
}
