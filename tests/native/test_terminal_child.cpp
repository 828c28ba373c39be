// How a terminal's program is found and what environment it starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "engine_platform/terminal/child_command.h"

using zal::platform::terminal::ChildCommand;
using zal::platform::terminal::make_child_command;

namespace {

// The environment is copied and given a terminating null entry, as make_child_command reads a
// null-terminated array. Every call asks for 100 columns and 30 lines. The result is either a
// command or an errno value.
std::variant<ChildCommand, int> command_in(std::string_view program, std::vector<const char*> environment) {
    environment.push_back(nullptr);
    return make_child_command(program, 100, 30, environment.data());
}

// Matches whole NAME=value entries only.
bool has(const ChildCommand& command, const std::string& entry) {
    return std::find(command.environment.begin(), command.environment.end(), entry) != command.environment.end();
}

}  // namespace

TEST(TerminalChild, EnvironmentGetsTheSizeAndATermOnlyWhenUnset) {
    const auto without = command_in("/bin/sh", {"HOME=/h", "COLUMNS=1", "LINES=2"});
    const auto& command = std::get<ChildCommand>(without);
    EXPECT_EQ(command.program, "/bin/sh");
    // The inherited COLUMNS and LINES are dropped and replaced with the requested size. TERM is
    // added because none was given. Kept entries stay first, followed by TERM, COLUMNS and LINES.
    EXPECT_EQ(command.environment,
              (std::vector<std::string>{"HOME=/h", "TERM=xterm-256color", "COLUMNS=100", "LINES=30"}));

    const auto with = command_in("/bin/sh", {"TERM=vt100"});
    EXPECT_TRUE(has(std::get<ChildCommand>(with), "TERM=vt100"));
    EXPECT_FALSE(has(std::get<ChildCommand>(with), "TERM=xterm-256color"));
}

TEST(TerminalChild, BareNamesAreSearchedOnPath) {
    // PATH entries are tried in order: the missing directory and the empty entry are passed over
    // until /bin holds the program. If no entry has it, the result is ENOENT.
    const auto found = command_in("sh", {"PATH=/nonexistent::/bin"});
    EXPECT_EQ(std::get<ChildCommand>(found).program, "/bin/sh");
    EXPECT_EQ(std::get<int>(command_in("sh", {"PATH=/nonexistent"})), ENOENT);
    // A name with a slash is a path, and a command line is only a strange file name.
    EXPECT_EQ(std::get<ChildCommand>(command_in("./sh", {})).program, "./sh");
    // The whole string, spaces included, is looked up as one name and is not found.
    EXPECT_EQ(std::get<int>(command_in("sh -c 'touch x'", {"PATH=/bin"})), ENOENT);
}

TEST(TerminalChild, EmptyAndNulNamesAreRefused) {
    EXPECT_EQ(std::get<int>(command_in("", {})), ENOENT);
    // The view's length of 9 includes the embedded NUL, which makes the result EINVAL rather than
    // a truncated name.
    EXPECT_EQ(std::get<int>(command_in(std::string_view("/bin/sh\0x", 9), {})), EINVAL);
}
