// The input vocabulary every window's tree receives, from the platform or from `simulate`,
// and what dispatching it produced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine_core/node_id.h"

namespace zal::core::input {

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool operator==(const Modifiers&) const = default;
};

// Pointer buttons by number; 2 and above are neither primary nor secondary.
namespace button {
inline constexpr uint8_t primary = 0;
inline constexpr uint8_t secondary = 1;
inline constexpr uint8_t middle = 2;
inline constexpr uint8_t back = 3;
inline constexpr uint8_t forward = 4;
}  // namespace button

std::optional<uint8_t> button_from_name(std::string_view name);
std::string_view button_name(uint8_t button);

// The keys the engine acts on itself.
enum class NamedKey : uint8_t {
    tab, enter, space, escape, backspace, delete_, arrow_left, arrow_right, arrow_up, arrow_down,
    home, end, page_up, page_down
};

std::optional<NamedKey> named_key_from_name(std::string_view name);

enum class WheelUnit : uint8_t { lines, pixels };

// One wheel line scrolls this many pixels everywhere.
inline constexpr double pixels_per_line = 20.0;

struct PointerMoved { double x, y; };
struct PointerPressed { double x, y; uint8_t button; };
struct PointerReleased { double x, y; uint8_t button; };
struct KeyPressed { bool shift; NamedKey key; };
struct KeyReleased { bool shift; NamedKey key; };
struct Text { std::string text; };
struct Copy {};
struct Cut {};
struct Paste {};
struct Shortcut { char32_t ch; };
struct CopyTerminalSelection {};
struct Preedit { std::string text; };
struct Wheel { WheelUnit unit; double delta_x, delta_y, x, y; };
struct ThemeChanged { bool dark; };
struct Focused { bool active; };
struct Resized { float width, height; };
struct KeyInput { std::string key; bool pressed; bool repeat; };
struct ModifiersChanged { Modifiers modifiers; };
struct ScaleFactorChanged { double scale_factor; };
struct PointerLeft {};

using InputEvent =
    std::variant<PointerMoved, PointerPressed, PointerReleased, KeyPressed, KeyReleased, Text, Copy, Cut,
                 Paste, Shortcut, CopyTerminalSelection, Preedit, Wheel, ThemeChanged, Focused, Resized,
                 KeyInput, ModifiersChanged, ScaleFactorChanged, PointerLeft>;

// What dispatching one event produced, for the binding layer to turn into events.
struct NoOutcome {};
struct Click { NodeId node; };
struct SecondaryClick { NodeId node; };
struct Hover { std::optional<NodeId> old_node, new_node; };
struct TextChanged { std::string old_text; NodeId node; };
struct FocusChange { std::optional<NodeId> old_node, new_node; };

using DispatchOutcome = std::variant<NoOutcome, Click, SecondaryClick, Hover, TextChanged, FocusChange>;

}  // namespace zal::core::input
