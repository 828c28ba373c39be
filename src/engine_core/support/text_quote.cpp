/*
 * Quotes a text for messages, escaping quote, backslash, newline, return, tab and NUL by name.
 * Other C0 and C1 controls and DEL are written as a hex code point in braces.
 */
#include "engine_core/support/text_quote.h"

#include "engine_core/support/utf8.h"

#include <cstdio>

namespace zal::core {
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t code = utf8::decode(text, i);
        // Stepping by whole characters keeps multi-byte sequences intact. The default branch
        // copies the original bytes from start to i, so malformed bytes, which decode as U+FFFD,
        // pass through unchanged.
        i = utf8::next(text, i);
        switch (code) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
                    char buffer[16];
                    std::snprintf(buffer, sizeof buffer, "\\u{%x}", unsigned(code));
                    out += buffer;
                } else {
                    out.append(text.substr(start, i - start));
                }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace zal::core
