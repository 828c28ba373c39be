/*
 * Turns input events into the bytes a terminal program reads. Named keys map to fixed sequences,
 * with cursor keys depending on application mode, and typed text passes through. Copy, Cut, Paste
 * and shortcuts become control characters.
 */
#include "engine_core/terminal/input_bytes.h"

namespace zal::core::terminal {

namespace {

using input::NamedKey;

std::string key_bytes(NamedKey key, bool application_cursor_keys) {
    // Cursor keys end in a letter after CSI normally and after SS3 in application mode.
    const auto cursor = [&](char final_byte) {
        // Example: arrow up is ESC [ A normally and ESC O A in application mode.
        return std::string(application_cursor_keys ? "\x1bO" : "\x1b[") + final_byte;
    };
    switch (key) {
        case NamedKey::tab: return "\x09";
        case NamedKey::enter: return "\x0d";
        case NamedKey::space: return " ";
        case NamedKey::escape: return "\x1b";
        case NamedKey::backspace: return "\x7f";
        case NamedKey::delete_: return "\x1b[3~";
        case NamedKey::arrow_left: return cursor('D');
        case NamedKey::arrow_right: return cursor('C');
        case NamedKey::arrow_up: return cursor('A');
        case NamedKey::arrow_down: return cursor('B');
        case NamedKey::home: return cursor('H');
        case NamedKey::end: return cursor('F');
        case NamedKey::page_up: return "\x1b[5~";
        case NamedKey::page_down: return "\x1b[6~";
    }
    // A key outside the switch yields an empty string, which input_bytes_for still returns as a
    // value rather than nullopt.
    return {};
}

// The control character of an ASCII character: its upper case minus 64, in seven bits
// (so Control+[ is ESC and Control+? is DEL).
std::optional<std::string> control_character(char32_t ch) {
    // Non-ASCII characters have no control character.
    if (ch >= 0x80) return std::nullopt;
    if (ch >= U'a' && ch <= U'z') ch -= U'a' - U'A';
    // Examples: c becomes C (67), and minus 64 gives 0x03. ? is 63, and the unsigned wrap masked
    // to seven bits gives 0x7F.
    return std::string(1, char((ch - 64) & 0x7F));
}

}  // namespace

std::optional<std::string> input_bytes_for(const input::InputEvent& event, bool application_cursor_keys) {
    if (const auto* key = std::get_if<input::KeyPressed>(&event)) return key_bytes(key->key, application_cursor_keys);
    if (const auto* text = std::get_if<input::Text>(&event)) return text->text;
    return std::nullopt;
}

std::optional<std::string> control_bytes_for(const input::InputEvent& event) {
    // Clipboard events send Control+C, Control+X and Control+V: 0x03, 0x18 and 0x16.
    if (std::holds_alternative<input::Copy>(event)) return control_character(U'c');
    if (std::holds_alternative<input::Cut>(event)) return control_character(U'x');
    if (std::holds_alternative<input::Paste>(event)) return control_character(U'v');
    if (const auto* shortcut = std::get_if<input::Shortcut>(&event)) return control_character(shortcut->ch);
    return std::nullopt;
}

}  // namespace zal::core::terminal
