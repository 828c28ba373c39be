// The plain-text clipboard. Until a display connection serves the system clipboard, a
// process-local one stands in, so copy and paste work headless too.
#pragma once

#include <optional>
#include <string>

namespace zal::platform::clipboard {

// The clipboard's text, or nothing when it holds no text.
std::optional<std::string> read();
// Whether the text was stored.
bool write(const std::string& text);

}  // namespace zal::platform::clipboard
