// The command a terminal's child process runs: the program, found on PATH when named without
// a slash as execvp would, and the environment it inherits with the terminal's size (and a
// TERM when the host has none).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zal::platform::terminal {

struct ChildCommand {
    std::string program;                   // the path to execute
    std::vector<std::string> environment;  // NAME=value entries
};

// The command for `program` on a `cols` x `rows` terminal given the host environment (a
// null-terminated array, as `environ`); an errno value when the program cannot be run.
std::variant<ChildCommand, int> make_child_command(std::string_view program, uint16_t cols, uint16_t rows,
                                                   const char* const* host_environment);

}  // namespace zal::platform::terminal
