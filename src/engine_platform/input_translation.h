// Translation of the windowing library's keyboard, text, IME and pointer events into the
// engine's input events, with the per-window state that translation needs.
#pragma once

#include <vector>

#include "engine_core/input.h"

union SDL_Event;

namespace zal::platform {

struct TranslationState {
    double pointer_x = 0.0;
    double pointer_y = 0.0;
    core::input::Modifiers modifiers;
    // Space and Control shortcuts are whole key events: the text the library sends after
    // them is dropped.
    bool drop_next_text = false;
};

// Appends the input events `event` stands for. Window facts (size, close, exposure) are the
// event loop's to handle and give nothing here, except focus and pointer leaving.
void translate_input(const SDL_Event& event, TranslationState& state, std::vector<core::input::InputEvent>& out);

// The modifiers of the library's modifier bits: Control is `ctrl`, the GUI key is `meta`.
core::input::Modifiers modifiers_of(unsigned mod_bits);

}  // namespace zal::platform
