// Levelled, structured logging: a console logger installed on first use, filtered by
// SPDLOG_LEVEL (only errors when it is unset), named fields written as key=value.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace zal::core::log {

enum class Level { trace, debug, info, warn, error };

struct Field {
    std::string_view key;
    std::string value;
};

using Fields = std::initializer_list<Field>;

bool enabled(Level level);
void write(Level level, std::string_view target, std::string_view message, Fields fields = {});

inline void trace(std::string_view target, std::string_view message, Fields fields = {}) {
    write(Level::trace, target, message, fields);
}
inline void debug(std::string_view target, std::string_view message, Fields fields = {}) {
    write(Level::debug, target, message, fields);
}
inline void info(std::string_view target, std::string_view message, Fields fields = {}) {
    write(Level::info, target, message, fields);
}
inline void warn(std::string_view target, std::string_view message, Fields fields = {}) {
    write(Level::warn, target, message, fields);
}
inline void error(std::string_view target, std::string_view message, Fields fields = {}) {
    write(Level::error, target, message, fields);
}

// A broken internal invariant: logs the message and aborts the process.
[[noreturn]] void internal_fault(std::string_view message);

}  // namespace zal::core::log
