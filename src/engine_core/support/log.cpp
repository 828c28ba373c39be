/*
 * Sends levelled messages to one stderr colour logger named zal, created on first use. Each
 * message is written as `target: message key=value ...` and flushed at once.
 */
#include "engine_core/support/log.h"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <mutex>

namespace zal::core::log {
namespace {

spdlog::logger& logger() {
    // A function-local static, so the logger is built once even if several threads log first.
    // Timestamps are UTC and the level name is coloured.
    static std::shared_ptr<spdlog::logger> instance = [] {
        auto made = spdlog::stderr_color_mt("zal");
        made->set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %^%l%$ %v", spdlog::pattern_time_type::utc);
        made->set_level(spdlog::level::err);
        spdlog::cfg::load_env_levels();  // SPDLOG_LEVEL overrides the default when set
        return made;
    }();
    return *instance;
}

spdlog::level::level_enum to_spdlog(Level level) {
    switch (level) {
        case Level::trace: return spdlog::level::trace;
        case Level::debug: return spdlog::level::debug;
        case Level::info: return spdlog::level::info;
        case Level::warn: return spdlog::level::warn;
        case Level::error: return spdlog::level::err;
    }
    // A value outside the enumerators logs as an error.
    return spdlog::level::err;
}

}  // namespace

bool enabled(Level level) { return logger().should_log(to_spdlog(level)); }

void write(Level level, std::string_view target, std::string_view message, Fields fields) {
    auto& sink = logger();
    // Checked before the line is built, so a filtered message costs no formatting.
    if (!sink.should_log(to_spdlog(level))) return;
    std::string line;
    line.reserve(target.size() + message.size() + 32);
    line.append(target).append(": ").append(message);
    for (const auto& field : fields) {
        line.append(" ").append(field.key).append("=").append(field.value);
    }
    // Passing the line as the argument of "{}" keeps braces in messages or field values from being
    // read as format fields.
    sink.log(to_spdlog(level), "{}", line);
    sink.flush();
}

void internal_fault(std::string_view message) {
    write(Level::error, "zal::internal", message);
    std::abort();
}

}  // namespace zal::core::log
