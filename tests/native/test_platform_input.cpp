// Translation of SDL keyboard, text and pointer events into engine input, key names and the
// Control-letter shortcuts. Events are built by hand: no video subsystem is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_platform/input_translation.h"
#include "engine_platform/key_names.h"

namespace zal::platform {
namespace {

namespace input = core::input;

// Builds a key event on a zeroed SDL_Event so unset fields read as zero; repeat becomes SDL's 1 or
// 0 flag.
SDL_Event key_event(Uint32 type, SDL_Keycode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.key.type = type;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event text_event(const char* text) {
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to fit the buffer and always terminates it.
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

// One TranslationState carries across the whole list, so a key event can change how the text event
// after it is handled; outputs are appended in order.
std::vector<input::InputEvent> translate_all(std::initializer_list<SDL_Event> events, TranslationState& state) {
    std::vector<input::InputEvent> out;
    for (const SDL_Event& event : events) translate_input(event, state, out);
    return out;
}

// The translated events without the modifier reports, which other tests cover.
std::vector<input::InputEvent> without_modifiers(std::vector<input::InputEvent> events) {
    // std::erase_if removes every ModifiersChanged entry and keeps the rest in order.
    std::erase_if(events, [](const auto& e) { return std::holds_alternative<input::ModifiersChanged>(e); });
    return events;
}

template <typename T>
const T& as(const input::InputEvent& event) {
    // A wrong alternative records a failure here, and the std::get that follows then throws
    // bad_variant_access, which ends the test.
    EXPECT_TRUE(std::holds_alternative<T>(event));
    return std::get<T>(event);
}

// Camel-case names are split before each capital and lower-cased, with digits staying on their
// word: "AudioVolumeUp" gives "audio_volume_up" and "F1" gives "f1". key_name returns the same
// form for SDL's named keys.
TEST(KeyNames, NamedKeysAreSnakeCaseKeyValues) {
    EXPECT_EQ(snake_case_key_value("ArrowLeft"), "arrow_left");
    EXPECT_EQ(snake_case_key_value("PageUp"), "page_up");
    EXPECT_EQ(snake_case_key_value("F1"), "f1");
    EXPECT_EQ(snake_case_key_value("AudioVolumeUp"), "audio_volume_up");
    EXPECT_EQ(key_name(SDLK_PAGEDOWN, false, false), "page_down");
    EXPECT_EQ(key_name(SDLK_F12, false, false), "f12");
    EXPECT_EQ(key_name(SDLK_F13, false, false), "f13");
    EXPECT_EQ(key_name(SDLK_VOLUMEUP, false, false), "audio_volume_up");
    EXPECT_EQ(key_name(SDLK_SPACE, false, false), "space");
}

TEST(KeyNames, CharacterKeysAreTheirCharacters) {
    // Either flag alone upper-cases a letter, and both together leave it lower case; a digit stays
    // the same with the first flag set.
    EXPECT_EQ(key_name(SDLK_a, false, false), "a");
    EXPECT_EQ(key_name(SDLK_a, true, false), "A");
    EXPECT_EQ(key_name(SDLK_a, false, true), "A");
    EXPECT_EQ(key_name(SDLK_a, true, true), "a");
    EXPECT_EQ(key_name(SDLK_1, true, false), "1");
    EXPECT_EQ(key_name(0xE9, false, false), "\xC3\xA9");  // é on layouts that have the key
    EXPECT_EQ(key_name(SDLK_UNKNOWN, false, false), std::nullopt);
    // Codes with neither a name nor a character give no name, and that includes the keypad digit.
    EXPECT_EQ(key_name(SDLK_KP_0, false, false), std::nullopt);  // a scancode-only key
}

TEST(KeyNames, ClipboardShortcuts) {
    // "c" with false gives Copy and "C" with true gives the terminal-selection copy, while "v"
    // with true still gives Paste and "X" gives Cut. Another letter such as "A" gives a Shortcut
    // carrying the lower-case character. Digits, two characters or an empty string give nothing.
    EXPECT_TRUE(std::holds_alternative<input::Copy>(*translate_clipboard_shortcut("c", false)));
    EXPECT_TRUE(std::holds_alternative<input::CopyTerminalSelection>(*translate_clipboard_shortcut("C", true)));
    EXPECT_TRUE(std::holds_alternative<input::Paste>(*translate_clipboard_shortcut("v", true)));
    EXPECT_TRUE(std::holds_alternative<input::Cut>(*translate_clipboard_shortcut("X", false)));
    EXPECT_EQ(as<input::Shortcut>(*translate_clipboard_shortcut("A", false)).ch, U'a');
    EXPECT_EQ(translate_clipboard_shortcut("1", false), std::nullopt);
    EXPECT_EQ(translate_clipboard_shortcut("ab", false), std::nullopt);
    EXPECT_EQ(translate_clipboard_shortcut("", false), std::nullopt);
}

TEST(InputTranslation, ControlLetterGivesKeyInputThenShortcutAndNoText) {
    TranslationState state;
    const auto events = without_modifiers(
        translate_all({key_event(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL), text_event("a")}, state));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(as<input::KeyInput>(events[0]).key, "a");
    EXPECT_EQ(as<input::Shortcut>(events[1]).ch, U'a');
}

TEST(InputTranslation, ControlShiftCCopiesTheTerminalSelection) {
    TranslationState state;
    // The copy action comes from the key event alone; no text event is needed.
    const auto events = without_modifiers(translate_all({key_event(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT)}, state));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(as<input::KeyInput>(events[0]).key, "C");
    EXPECT_TRUE(std::holds_alternative<input::CopyTerminalSelection>(events[1]));
}

TEST(InputTranslation, ControlDigitKeepsItsText) {
    TranslationState state;
    const auto events =
        without_modifiers(translate_all({key_event(SDL_KEYDOWN, SDLK_1, KMOD_LCTRL), text_event("1")}, state));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(as<input::KeyInput>(events[0]).key, "1");
    EXPECT_EQ(as<input::Text>(events[1]).text, "1");
}

TEST(InputTranslation, MetaLetterIsNoShortcut) {
    TranslationState state;
    // The GUI modifier does not turn a letter into a shortcut, so its text arrives as the second
    // event.
    const auto events =
        without_modifiers(translate_all({key_event(SDL_KEYDOWN, SDLK_a, KMOD_LGUI), text_event("a")}, state));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(as<input::Text>(events[1]).text, "a");
}

TEST(InputTranslation, SpaceIsANamedKeyWithoutText) {
    TranslationState state;
    // No modifiers are held, so nothing changes from the initial state and no modifier report
    // appears. The result is exactly the key input and KeyPressed, with the space text swallowed.
    const auto events = translate_all({key_event(SDL_KEYDOWN, SDLK_SPACE), text_event(" ")}, state);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(as<input::KeyInput>(events[0]).key, "space");
    EXPECT_EQ(as<input::KeyPressed>(events[1]).key, input::NamedKey::space);
    // Text typed later is not swallowed.
    EXPECT_EQ(translate_all({key_event(SDL_KEYDOWN, SDLK_b), text_event("b")}, state).size(), 2u);
}

TEST(InputTranslation, HeldArrowRepeatsThenReleasesOnce) {
    TranslationState state;
    const auto events = translate_all({key_event(SDL_KEYDOWN, SDLK_LEFT, KMOD_LSHIFT),
                                       key_event(SDL_KEYDOWN, SDLK_LEFT, KMOD_LSHIFT, true),
                                       key_event(SDL_KEYUP, SDLK_LEFT, KMOD_LSHIFT)},
                                      state);
    // Seven events: the Shift report once, then KeyInput and KeyPressed for the press and again
    // for the repeat, then KeyInput with pressed false and KeyReleased. Shift is still held at
    // key-up, so there is no further report.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_TRUE(as<input::ModifiersChanged>(events[0]).modifiers.shift);
    EXPECT_FALSE(as<input::KeyInput>(events[1]).repeat);
    EXPECT_TRUE(as<input::KeyPressed>(events[2]).shift);
    EXPECT_TRUE(as<input::KeyInput>(events[3]).repeat);
    EXPECT_EQ(as<input::KeyPressed>(events[4]).key, input::NamedKey::arrow_left);
    EXPECT_FALSE(as<input::KeyInput>(events[5]).pressed);
    EXPECT_EQ(as<input::KeyReleased>(events[6]).key, input::NamedKey::arrow_left);
}

TEST(InputTranslation, ModifiersReportedOnlyWhenTheyChange) {
    TranslationState state;
    const auto events = translate_all({key_event(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL),
                                       key_event(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL, true),
                                       key_event(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE)},
                                      state);
    std::vector<input::Modifiers> reported;
    for (const auto& e : events) {
        if (const auto* m = std::get_if<input::ModifiersChanged>(&e)) reported.push_back(m->modifiers);
    }
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported[0].ctrl);
    EXPECT_EQ(reported[1], input::Modifiers{});
}

SDL_Event button_event(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.button.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

TEST(InputTranslation, MouseButtonsMapToEngineButtons) {
    const std::pair<Uint8, uint8_t> table[] = {{SDL_BUTTON_LEFT, input::button::primary},
                                               {SDL_BUTTON_RIGHT, input::button::secondary},
                                               {SDL_BUTTON_MIDDLE, input::button::middle},
                                               {SDL_BUTTON_X1, input::button::back},
                                               {SDL_BUTTON_X2, input::button::forward}};
    for (const auto& [sdl, engine] : table) {
        TranslationState state;
        const auto events = translate_all(
            {button_event(SDL_MOUSEBUTTONDOWN, sdl, 5, 7), button_event(SDL_MOUSEBUTTONUP, sdl, 6, 8)}, state);
        ASSERT_EQ(events.size(), 2u);
        // The press at (5, 7) carries the mapped button and its coordinates as doubles, and the
        // release at (6, 8) carries the same button.
        const auto& press = as<input::PointerPressed>(events[0]);
        EXPECT_EQ(press.button, engine);
        EXPECT_EQ(press.x, 5.0);
        EXPECT_EQ(press.y, 7.0);
        EXPECT_EQ(as<input::PointerReleased>(events[1]).button, engine);
    }
    TranslationState state;
    // SDL button 6 has no engine mapping, so the press produces no event.
    EXPECT_TRUE(translate_all({button_event(SDL_MOUSEBUTTONDOWN, 6, 1, 1)}, state).empty());
}

TEST(InputTranslation, WheelLinesAtThePointer) {
    TranslationState state;
    SDL_Event motion{};
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    // The wheel event sets no position, so the x and y checked below come from the preceding
    // motion held in the state. The vertical delta keeps SDL's sign and the horizontal one is
    // negated.
    wheel.wheel.preciseY = -1.0f;
    wheel.wheel.preciseX = 1.0f;
    const auto events = translate_all({motion, wheel}, state);
    ASSERT_EQ(events.size(), 2u);
    const auto& moved = as<input::PointerMoved>(events[0]);
    EXPECT_EQ(moved.x, 30.0);
    const auto& scrolled = as<input::Wheel>(events[1]);
    EXPECT_EQ(scrolled.unit, input::WheelUnit::lines);
    EXPECT_EQ(scrolled.delta_y, -1.0);  // wheel turned towards the user: content moves up
    EXPECT_EQ(scrolled.delta_x, -1.0);  // scrolled right: content moves left
    EXPECT_EQ(scrolled.x, 30.0);
    EXPECT_EQ(scrolled.y, 40.0);
}

TEST(InputTranslation, ImeCompositionAndCommit) {
    TranslationState state;
    SDL_Event editing{};
    editing.edit.type = SDL_TEXTEDITING;
    SDL_strlcpy(editing.edit.text, "ni", sizeof(editing.edit.text));
    // The editing event gives a Preedit with the composition text, and the text event then commits
    // its bytes unchanged as Text.
    const auto events = translate_all({editing, text_event("\xE4\xBD\xA0")}, state);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(as<input::Preedit>(events[0]).text, "ni");
    EXPECT_EQ(as<input::Text>(events[1]).text, "\xE4\xBD\xA0");
}

}  // namespace
}  // namespace zal::platform
