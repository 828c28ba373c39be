#include "engine_core/text_quote.h"

#include <cstdio>

namespace zal::core {
namespace {

// Decodes one UTF-8 sequence at `i`; invalid bytes come back as themselves.
char32_t decode(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte picks the length: 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx gives 4, and
    // continuation bytes or other leads fall back to 1.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is taken as its lone lead byte.
    if (i + length > text.size()) length = 1;
    // 0x7F >> length masks the lead byte down to its payload bits; for length 3 the mask is 0x0F.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    // Each following byte contributes its low six bits.
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (byte(i + k) & 0x3F);
    i += length;
    return code;
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (size_t i = 0; i < text.size();) {
        // start remembers the sequence's first byte so the default case can copy the bytes exactly
        // as written.
        const size_t start = i;
        const char32_t code = decode(text, i);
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
                    // Copying the original bytes rather than re-encoding code keeps invalid bytes
                    // at 0xA0 and above exactly as they were.
                    out.append(text.substr(start, i - start));
                }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace zal::core
