// Key identities: the names `key_down`/`key_up` listeners see, the keys the engine acts on
// itself, and the Control-letter clipboard shortcuts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine_core/input.h"

namespace zal::platform {

// A named key's W3C key value in snake_case: an upper-case ASCII letter becomes lower case,
// preceded by "_" when it follows a lower-case letter or a digit ("PageUp" -> "page_up").
std::string snake_case_key_value(std::string_view camel);

// The listener-visible name of a key (an SDL keycode): the snake_case key value of a named
// key, else the character the key produces (upper case with shift for letters), else none.
std::optional<std::string> key_name(std::int32_t keycode, bool shift, bool caps_lock);

// The engine's named key for a keycode, if the engine acts on that key.
std::optional<core::input::NamedKey> engine_named_key(std::int32_t keycode);

// For a key whose text is exactly one ASCII letter: copy (or copy the terminal selection with
// shift), paste, cut, or a shortcut with the lower-case letter.
std::optional<core::input::InputEvent> translate_clipboard_shortcut(std::string_view key_text, bool shift);

}  // namespace zal::platform
