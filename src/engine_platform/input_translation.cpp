/*
 * Turns one SDL event into zero or more engine input events, using the per-window
 * TranslationState. That state keeps the last pointer position, which wheel events and synthetic
 * presses reuse. It also keeps the modifier set, so ModifiersChanged appears only on change, and
 * drop_next_text, which ties a key event to the SDL text event that follows it. Key events go
 * through key_names for the listener name, the engine's named keys and Control-letter shortcuts.
 */
#include "engine_platform/input_translation.h"

#include <SDL.h>

#include <optional>

#include "engine_platform/key_names.h"

namespace zal::platform {
namespace {

namespace input = core::input;

// Buttons beyond these five give nothing.
std::optional<uint8_t> engine_button(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return input::button::primary;
        case SDL_BUTTON_RIGHT: return input::button::secondary;
        case SDL_BUTTON_MIDDLE: return input::button::middle;
        case SDL_BUTTON_X1: return input::button::back;
        case SDL_BUTTON_X2: return input::button::forward;
        default: return std::nullopt;
    }
}

// Emits ModifiersChanged only when the set differs from the last one seen.
void refresh_modifiers(TranslationState& state, unsigned mod_bits, std::vector<input::InputEvent>& out) {
    const input::Modifiers now = modifiers_of(mod_bits);
    if (now == state.modifiers) return;
    state.modifiers = now;
    out.push_back(input::ModifiersChanged{now});
}

void translate_key(const SDL_KeyboardEvent& key, TranslationState& state, std::vector<input::InputEvent>& out) {
    // Modifiers are refreshed first, so the shift read below matches this key event.
    refresh_modifiers(state, key.keysym.mod, out);
    const bool pressed = key.type == SDL_KEYDOWN;
    const SDL_Keycode code = key.keysym.sym;
    // Each key press clears a leftover flag, so a stale flag cannot swallow this key's text.
    if (pressed) state.drop_next_text = false;
    const bool shift = state.modifiers.shift;
    if (auto name = key_name(code, shift, (key.keysym.mod & KMOD_CAPS) != 0)) {
        out.push_back(input::KeyInput{std::move(*name), pressed, key.repeat != 0});
    }
    // Keys the engine acts on end here and never become shortcuts. A press also drops the text
    // that follows, such as the " " SDL sends after Space.
    if (auto named = engine_named_key(code)) {
        if (pressed) {
            out.push_back(input::KeyPressed{shift, *named});
            state.drop_next_text = true;
        } else {
            out.push_back(input::KeyReleased{shift, *named});
        }
        return;
    }
    // Only Control presses of ASCII keycodes go on. For example, Ctrl+C gives Copy, Ctrl+Shift+C
    // gives CopyTerminalSelection, and a non-letter gives nothing.
    if (!pressed || !state.modifiers.ctrl || code <= 0 || code >= 0x80) return;
    const char letter = char(code);
    if (auto shortcut = translate_clipboard_shortcut(std::string_view(&letter, 1), shift)) {
        out.push_back(std::move(*shortcut));
        state.drop_next_text = true;
    }
}

}  // namespace

// KMOD_SHIFT and the other masks cover both left and right keys.
input::Modifiers modifiers_of(unsigned mod_bits) {
    return {(mod_bits & KMOD_SHIFT) != 0, (mod_bits & KMOD_CTRL) != 0, (mod_bits & KMOD_ALT) != 0,
            (mod_bits & KMOD_GUI) != 0};
}

void translate_input(const SDL_Event& event, TranslationState& state, std::vector<input::InputEvent>& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: translate_key(event.key, state, out); break;
        case SDL_TEXTINPUT:
            // The flag drops exactly one text event.
            if (state.drop_next_text) {
                state.drop_next_text = false;
            } else {
                out.push_back(input::Text{event.text.text});
            }
            break;
        case SDL_TEXTEDITING: out.push_back(input::Preedit{event.edit.text}); break;
        case SDL_TEXTEDITING_EXT:
            // The extended text may be null. It is freed here once the Preedit has been built from
            // it.
            out.push_back(input::Preedit{event.editExt.text ? event.editExt.text : ""});
            SDL_free(event.editExt.text);
            break;
        case SDL_MOUSEMOTION:
            // The position is stored for later wheel events and synthetic presses.
            state.pointer_x = event.motion.x;
            state.pointer_y = event.motion.y;
            out.push_back(input::PointerMoved{state.pointer_x, state.pointer_y});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto button = engine_button(event.button.button);
            if (!button) break;
            state.pointer_x = event.button.x;
            state.pointer_y = event.button.y;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                out.push_back(input::PointerPressed{state.pointer_x, state.pointer_y, *button});
            } else {
                out.push_back(input::PointerReleased{state.pointer_x, state.pointer_y, *button});
            }
            break;
        }
        // SDL's wheel events carry no position, so the last stored one is used. For example,
        // preciseY 1.0 gives +1 (up) and preciseX 1.0 (right) gives -1. A flipped device negates
        // both.
        case SDL_MOUSEWHEEL: {
            // SDL reports whole lines (fractions on precise devices), up and right positive;
            // the engine's line deltas are positive up and left.
            const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
            out.push_back(input::Wheel{input::WheelUnit::lines, -double(event.wheel.preciseX) * flip,
                                       double(event.wheel.preciseY) * flip, state.pointer_x, state.pointer_y});
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Modifiers are read again from SDL's global state, because key changes made
                    // while another window had focus were not seen here.
                    refresh_modifiers(state, SDL_GetModState(), out);
                    out.push_back(input::Focused{true});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(input::Focused{false}); break;
                case SDL_WINDOWEVENT_LEAVE: out.push_back(input::PointerLeft{}); break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace zal::platform
