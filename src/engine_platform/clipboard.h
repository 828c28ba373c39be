// The plain-text clipboard, reached through a per-thread handle. While the event loop runs,
// the OS clipboard of its display serves the loop's thread, and other threads get no handle;
// while no loop holds a display, a process-local clipboard shared by every thread stands in,
// so copy and paste work headless too. Failures are logged as warnings, never raised.
#pragma once

#include <optional>
#include <string>

namespace zal::platform::clipboard {

// The clipboard's text; nothing when it holds none or cannot be reached.
std::optional<std::string> read();
// Whether the text was put on the clipboard.
bool write(const std::string& text);

// The event loop hands the OS clipboard to its own thread while it runs.
void use_system_clipboard_on_this_thread(bool on);

}  // namespace zal::platform::clipboard
