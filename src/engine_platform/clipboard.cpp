#include "engine_platform/clipboard.h"

#include <mutex>

namespace zal::platform::clipboard {
namespace {

struct LocalClipboard {
    std::mutex mutex;
    std::optional<std::string> text;
};

LocalClipboard& local() {
    static LocalClipboard clipboard;
    return clipboard;
}

}  // namespace

std::optional<std::string> read() {
    LocalClipboard& clipboard = local();
    std::lock_guard lock(clipboard.mutex);
    return clipboard.text;
}

bool write(const std::string& text) {
    LocalClipboard& clipboard = local();
    std::lock_guard lock(clipboard.mutex);
    clipboard.text = text;
    return true;
}

}  // namespace zal::platform::clipboard
