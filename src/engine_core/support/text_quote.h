// Writes a text as a double-quoted literal with backslash escapes, the form error messages
// use to show the offending text.
#pragma once

#include <string>
#include <string_view>

namespace zal::core {

std::string quoted(std::string_view text);

}  // namespace zal::core
