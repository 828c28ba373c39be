#include "engine_platform/clipboard.h"

#include <SDL.h>

#include <atomic>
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

// The thread whose display connection serves the system clipboard, if any. The X11
// clipboard is answered by the event loop, so only that thread may use it.
std::atomic<std::thread::id> system_thread{};

bool system_clipboard_here() { return system_thread.load() == std::this_thread::get_id(); }

}  // namespace

void use_system_clipboard_on_this_thread(bool on) {
    system_thread.store(on ? std::this_thread::get_id() : std::thread::id{});
}

std::optional<std::string> read() {
    if (system_clipboard_here()) {
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text) return std::nullopt;
        std::string copy(text);
        SDL_free(text);
        return copy;
    }
    LocalClipboard& clipboard = local();
    std::lock_guard lock(clipboard.mutex);
    return clipboard.text;
}

bool write(const std::string& text) {
    if (system_clipboard_here()) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        core::log::warn(log_target, "the system clipboard refused the text", {{"error", SDL_GetError()}});
        return false;
    }
    LocalClipboard& clipboard = local();
    std::lock_guard lock(clipboard.mutex);
    clipboard.text = text;
    return true;
}

}  // namespace zal::platform::clipboard
