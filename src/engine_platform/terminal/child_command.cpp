/*
 * Turns a program name and the host environment into the path and environment a terminal child
 * runs with, and reports failures as errno values. The host entries are copied except COLUMNS and
 * LINES, which are replaced by the terminal's size; TERM is added only when absent, and a PATH
 * entry, when present, becomes the search path. A name containing a slash is used as given; any
 * other name is looked up along the path entries in order.
 */
#include "engine_platform/terminal/child_command.h"

#include <cerrno>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace zal::platform::terminal {

namespace {

constexpr std::string_view default_term = "xterm-256color";
// What execvp searches when PATH is unset.
constexpr std::string_view default_search_path = "/bin:/usr/bin";

// The text before the first '='. An entry with no '=' is all name.
std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Requires a regular file, so a directory with its execute bit set is skipped.
bool is_executable_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The first executable `name` along `search_path`; EACCES when one exists but cannot be
// run, ENOENT when none does.
std::variant<std::string, int> search(std::string_view name, std::string_view search_path) {
    int failure = ENOENT;
    // The `<=` lets a trailing colon yield a final empty entry. With "/bin:", "/bin" is tried
    // first, then end reaches 5 and "." is tried.
    for (size_t start = 0; start <= search_path.size();) {
        const size_t end = std::min(search_path.find(':', start), search_path.size());
        // An empty entry means the working directory.
        std::string candidate(end > start ? search_path.substr(start, end - start) : ".");
        candidate += '/';
        candidate += name;
        if (is_executable_file(candidate)) return candidate;
        // A file that exists but fails the test makes the final answer EACCES, and the search
        // still goes on for a runnable one.
        if (::access(candidate.c_str(), F_OK) == 0) failure = EACCES;
        start = end + 1;
    }
    return failure;
}

}  // namespace

std::variant<ChildCommand, int> make_child_command(std::string_view program, uint16_t cols, uint16_t rows,
                                                   const char* const* host_environment) {
    // A C string passed to exec would end at the NUL, so such a name is refused with EINVAL.
    if (program.find('\0') != std::string_view::npos) return EINVAL;
    if (program.empty()) return ENOENT;

    ChildCommand command;
    std::string_view search_path = default_search_path;
    bool has_term = false;
    for (const char* const* entry = host_environment; entry && *entry; ++entry) {
        const std::string_view text = *entry;
        const std::string_view name = name_of(text);
        // The terminal's own size replaces whatever the host says.
        if (name == "COLUMNS" || name == "LINES") continue;
        if (name == "TERM") has_term = true;
        // A later PATH entry overrides an earlier one. "PATH=" gives an empty search path, whose
        // single empty entry searches only ".", whereas a bare "PATH" keeps the default.
        if (name == "PATH" && text.size() > name.size()) search_path = text.substr(name.size() + 1);
        command.environment.emplace_back(text);
    }
    if (!has_term) command.environment.push_back("TERM=" + std::string(default_term));
    command.environment.push_back("COLUMNS=" + std::to_string(cols));
    command.environment.push_back("LINES=" + std::to_string(rows));

    // A path containing a slash is not checked here; exec reports its failure later.
    if (program.find('/') != std::string_view::npos) {
        command.program = program;
        return command;
    }
    auto found = search(program, search_path);
    if (const int* error = std::get_if<int>(&found)) return *error;
    command.program = std::move(std::get<std::string>(found));
    return command;
}

}  // namespace zal::platform::terminal
