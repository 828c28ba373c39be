// The plain-text clipboard. While the event loop runs, the system clipboard of its display
// serves the loop's thread; otherwise (headless, other threads) a process-local one stands
// in, so copy and paste work headless too.
#pragma once

#include <optional>
#include <string>

namespace zal::platform::clipboard {

// The clipboard's text, or nothing when it holds no text.
std::optional<std::string> read();
// Whether the text was stored.
bool write(const std::string& text);

// The event loop hands the system clipboard to its own thread while it runs.
void use_system_clipboard_on_this_thread(bool on);

}  // namespace zal::platform::clipboard
