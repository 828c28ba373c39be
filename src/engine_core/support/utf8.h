// UTF-8 stepping, decoding and encoding. Python str data is always valid UTF-8, but every
// function here still terminates on any bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zal::core::utf8 {

inline bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

inline bool is_boundary(std::string_view text, std::size_t offset) {
    return offset == 0 || offset >= text.size() || !is_continuation(static_cast<unsigned char>(text[offset]));
}

// Offset of the character after the one starting at `offset`.
inline std::size_t next(std::string_view text, std::size_t offset) {
    ++offset;
    while (offset < text.size() && is_continuation(static_cast<unsigned char>(text[offset]))) {
        ++offset;
    }
    return offset;
}

// The boundary at or before `offset`.
inline std::size_t floor_boundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return text.size();
    }
    while (offset > 0 && is_continuation(static_cast<unsigned char>(text[offset]))) {
        --offset;
    }
    return offset;
}

// Decodes the character at `offset` (U+FFFD for malformed bytes).
inline char32_t decode(std::string_view text, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    const std::size_t end = next(text, offset);
    const std::size_t length = end - offset;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0 && length == 2) return ((lead & 0x1Fu) << 6) | (byte(offset + 1) & 0x3Fu);
    if ((lead & 0xF0) == 0xE0 && length == 3) {
        return ((lead & 0x0Fu) << 12) | ((byte(offset + 1) & 0x3Fu) << 6) | (byte(offset + 2) & 0x3Fu);
    }
    if ((lead & 0xF8) == 0xF0 && length == 4) {
        return ((lead & 0x07u) << 18) | ((byte(offset + 1) & 0x3Fu) << 12) | ((byte(offset + 2) & 0x3Fu) << 6) |
               (byte(offset + 3) & 0x3Fu);
    }
    return 0xFFFD;
}

// Appends one code point; what is not a scalar value becomes U+FFFD.
inline void append(std::string& out, char32_t ch) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xF0 | (ch >> 18));
        out += char(0x80 | ((ch >> 12) & 0x3F));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

}  // namespace zal::core::utf8
