/*
 * Maps SDL keycodes to key identities. key_name tries the named-key table first and snake_cases
 * its value, then F1..F24, then treats the keycode as the Unicode character the key produces.
 * engine_named_key covers the smaller set the engine acts on itself. translate_clipboard_shortcut
 * turns a single letter pressed with Control into copy, paste, cut or a plain shortcut.
 */
#include "engine_platform/key_names.h"

#include "engine_core/support/utf8.h"

#include <SDL_keycode.h>

#include <cctype>

namespace zal::platform {
namespace {

namespace input = core::input;

// W3C UI Events key values of the named keys SDL reports.
std::string_view key_value(std::int32_t keycode) {
    // Some keycodes share a value, for example the main and keypad Enter keys. Unlisted keycodes
    // give an empty view, which key_name treats as not named.
    switch (keycode) {
        case SDLK_TAB: return "Tab";
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return "Enter";
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_DELETE: return "Delete";
        case SDLK_LEFT: return "ArrowLeft";
        case SDLK_RIGHT: return "ArrowRight";
        case SDLK_UP: return "ArrowUp";
        case SDLK_DOWN: return "ArrowDown";
        case SDLK_HOME: return "Home";
        case SDLK_END: return "End";
        case SDLK_PAGEUP: return "PageUp";
        case SDLK_PAGEDOWN: return "PageDown";
        case SDLK_INSERT: return "Insert";
        case SDLK_LSHIFT: case SDLK_RSHIFT: return "Shift";
        case SDLK_LCTRL: case SDLK_RCTRL: return "Control";
        case SDLK_LALT: case SDLK_RALT: return "Alt";
        case SDLK_LGUI: case SDLK_RGUI: return "Meta";
        case SDLK_CAPSLOCK: return "CapsLock";
        case SDLK_NUMLOCKCLEAR: return "NumLock";
        case SDLK_SCROLLLOCK: return "ScrollLock";
        case SDLK_PRINTSCREEN: return "PrintScreen";
        case SDLK_PAUSE: return "Pause";
        case SDLK_APPLICATION: case SDLK_MENU: return "ContextMenu";
        case SDLK_HELP: return "Help";
        case SDLK_UNDO: return "Undo";
        case SDLK_COPY: return "Copy";
        case SDLK_CUT: return "Cut";
        case SDLK_PASTE: return "Paste";
        case SDLK_FIND: return "Find";
        case SDLK_AGAIN: return "Again";
        case SDLK_VOLUMEUP: return "AudioVolumeUp";
        case SDLK_VOLUMEDOWN: return "AudioVolumeDown";
        case SDLK_MUTE: case SDLK_AUDIOMUTE: return "AudioVolumeMute";
        case SDLK_AUDIONEXT: return "MediaTrackNext";
        case SDLK_AUDIOPREV: return "MediaTrackPrevious";
        case SDLK_AUDIOSTOP: return "MediaStop";
        case SDLK_AUDIOPLAY: return "MediaPlayPause";
        case SDLK_BRIGHTNESSUP: return "BrightnessUp";
        case SDLK_BRIGHTNESSDOWN: return "BrightnessDown";
        case SDLK_POWER: return "Power";
        case SDLK_SLEEP: return "Standby";
        case SDLK_AC_BACK: return "BrowserBack";
        case SDLK_AC_FORWARD: return "BrowserForward";
        case SDLK_AC_REFRESH: return "BrowserRefresh";
        case SDLK_AC_HOME: return "BrowserHome";
        case SDLK_AC_SEARCH: return "BrowserSearch";
        default: break;
    }
    return {};
}

// F1..F24 by their keycodes, which SDL numbers in two runs.
std::optional<int> function_key_number(std::int32_t keycode) {
    // For example, SDLK_F13 gives 13 from the second run.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return keycode - SDLK_F1 + 1;
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return keycode - SDLK_F13 + 13;
    return std::nullopt;
}

}  // namespace

// For example, "AudioVolumeUp": A has no letter before it and becomes a, V follows o and becomes
// _v, U follows e and becomes _u, giving "audio_volume_up". Consecutive capitals get no separator.
// The reserve of 4 only avoids early regrowth, and longer results still grow.
std::string snake_case_key_value(std::string_view camel) {
    std::string out;
    out.reserve(camel.size() + 4);
    for (size_t i = 0; i < camel.size(); ++i) {
        const char c = camel[i];
        if (c >= 'A' && c <= 'Z') {
            const char before = i ? camel[i - 1] : '\0';
            if ((before >= 'a' && before <= 'z') || (before >= '0' && before <= '9')) out += '_';
            out += char(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> key_name(std::int32_t keycode, bool shift, bool caps_lock) {
    // The table must come first: Space and Tab have ASCII keycodes, which the character rule below
    // rejects.
    if (const std::string_view value = key_value(keycode); !value.empty()) return snake_case_key_value(value);
    if (auto number = function_key_number(keycode)) return "f" + std::to_string(*number);
    // Keycodes without the scancode mask are the Unicode characters the keys produce.
    if (keycode <= 0x20 || keycode == 0x7F || (keycode & SDLK_SCANCODE_MASK) || keycode > 0x10FFFF) {
        return std::nullopt;
    }
    char32_t character = char32_t(keycode);
    // Upper case only when exactly one of shift and caps lock is on, so 'a' with both stays "a".
    // Digits, punctuation and non-ASCII letters keep their unshifted form.
    if (character < 0x80 && std::isalpha(int(character)) && shift != caps_lock) {
        character = char32_t(std::toupper(int(character)));
    }
    std::string text;
    // The name is the character as UTF-8.
    core::utf8::append(text, character);
    return text;
}

// Function keys, modifiers and media keys are deliberately absent: they have listener names only.
std::optional<input::NamedKey> engine_named_key(std::int32_t keycode) {
    using K = input::NamedKey;
    switch (keycode) {
        case SDLK_TAB: return K::tab;
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return K::enter;
        case SDLK_SPACE: return K::space;
        case SDLK_ESCAPE: return K::escape;
        case SDLK_BACKSPACE: return K::backspace;
        case SDLK_DELETE: return K::delete_;
        case SDLK_LEFT: return K::arrow_left;
        case SDLK_RIGHT: return K::arrow_right;
        case SDLK_UP: return K::arrow_up;
        case SDLK_DOWN: return K::arrow_down;
        case SDLK_HOME: return K::home;
        case SDLK_END: return K::end;
        case SDLK_PAGEUP: return K::page_up;
        case SDLK_PAGEDOWN: return K::page_down;
        default: return std::nullopt;
    }
}

std::optional<input::InputEvent> translate_clipboard_shortcut(std::string_view key_text, bool shift) {
    // isalpha runs on the unsigned byte. A capital letter folds to lower case, so "C" and "c" both
    // give copy.
    if (key_text.size() != 1 || !std::isalpha(static_cast<unsigned char>(key_text[0]))) return std::nullopt;
    const char letter = char(std::tolower(static_cast<unsigned char>(key_text[0])));
    switch (letter) {
        case 'c': return shift ? input::InputEvent{input::CopyTerminalSelection{}} : input::InputEvent{input::Copy{}};
        case 'v': return input::Paste{};
        case 'x': return input::Cut{};
        // Shift matters only for 'c'. For example, Ctrl+Shift+A gives Shortcut{'a'} with no trace
        // of shift.
        default: return input::Shortcut{char32_t(letter)};
    }
}

}  // namespace zal::platform
