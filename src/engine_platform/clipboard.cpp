#include "engine_platform/clipboard.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine_core/support/log.h"

namespace zal::platform::clipboard {
namespace {

constexpr const char* log_target = "engine_platform::clipboard";

struct LocalClipboard {
    std::mutex mutex;
    std::optional<std::string> text;
};

LocalClipboard& local() {
    static LocalClipboard clipboard;
    return clipboard;
}

// The thread whose display connection serves the OS clipboard (none while no loop runs),
// and a count that changes whenever it does, so per-thread handles notice.
std::mutex owner_mutex;
std::thread::id system_thread;
std::uint64_t owner_generation = 0;

enum class Service { os, local };

struct Handle {
    Service service;
    std::uint64_t generation;
};

thread_local std::optional<Handle> this_thread_handle;

// The calling thread's handle, made on first use and again whenever the loop's display
// came or went; nothing (after the warning) when this thread cannot have one.
std::optional<Service> handle() {
    std::lock_guard lock(owner_mutex);
    if (this_thread_handle && this_thread_handle->generation == owner_generation) return this_thread_handle->service;
    this_thread_handle.reset();
    if (system_thread == std::thread::id{}) {
        this_thread_handle = Handle{Service::local, owner_generation};
    } else if (system_thread == std::this_thread::get_id()) {
        this_thread_handle = Handle{Service::os, owner_generation};
    } else {
        core::log::warn(log_target, "no OS clipboard service reachable",
                        {{"error", "the OS clipboard is served on the thread running App.run(), not this one"}});
        return std::nullopt;
    }
    return this_thread_handle->service;
}

std::optional<std::string> read_os() {
    SDL_ClearError();
    char* text = SDL_GetClipboardText();
    const std::string error = SDL_GetError();
    std::string copy = text ? text : "";
    SDL_free(text);
    // SDL answers an empty text both for an empty clipboard and for a failure; only the
    // failure leaves an error behind.
    if (copy.empty()) {
        if (!text || !error.empty()) core::log::warn(log_target, "failed to read the OS clipboard", {{"error", error}});
        return std::nullopt;
    }
    return copy;
}

bool write_os(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        core::log::warn(log_target, "failed to write to the OS clipboard",
                        {{"error", "the text holds a NUL character, which the OS clipboard cannot carry"}});
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    core::log::warn(log_target, "failed to write to the OS clipboard", {{"error", SDL_GetError()}});
    return false;
}

}  // namespace

void use_system_clipboard_on_this_thread(bool on) {
    std::lock_guard lock(owner_mutex);
    system_thread = on ? std::this_thread::get_id() : std::thread::id{};
    ++owner_generation;
}

std::optional<std::string> read() {
    const std::optional<Service> service = handle();
    if (!service) return std::nullopt;
    if (*service == Service::os) return read_os();
    LocalClipboard& clipboard = local();
    std::lock_guard lock(clipboard.mutex);
    if (clipboard.text && clipboard.text->empty()) return std::nullopt;
    return clipboard.text;
}

bool write(const std::string& text) {
    const std::optional<Service> service = handle();
    if (!service) return false;
    if (*service == Service::os) return write_os(text);
    LocalClipboard& clipboard = local();
    std::lock_guard lock(clipboard.mutex);
    clipboard.text = text;
    return true;
}

}  // namespace zal::platform::clipboard
