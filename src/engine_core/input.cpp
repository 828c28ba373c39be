/*
 * Converts between button numbers or NamedKey values and lowercase text names by their position in
 * two tables: a name's index is the button number or enum value, so each table must keep the order
 * of the header's constants. Lookup is an exact, case-sensitive linear scan; unknown names give
 * nullopt.
 */
#include "engine_core/input.h"

#include <array>

namespace zal::core::input {
namespace {

constexpr std::array<std::string_view, 5> button_names = {"primary", "secondary", "middle", "back", "forward"};

constexpr std::array<std::string_view, 14> key_names = {
    "tab",        "enter",       "space",    "escape",   "backspace", "delete", "arrow_left",
    "arrow_right", "arrow_up",   "arrow_down", "home",   "end",       "page_up", "page_down"};

}  // namespace

std::optional<uint8_t> button_from_name(std::string_view name) {
    for (size_t i = 0; i < button_names.size(); ++i) {
        if (button_names[i] == name) return uint8_t(i);
    }
    return std::nullopt;
}

std::string_view button_name(uint8_t button) {
    // Numbers past the table, 5 and up, give an empty name.
    return button < button_names.size() ? button_names[button] : std::string_view{};
}

std::optional<NamedKey> named_key_from_name(std::string_view name) {
    for (size_t i = 0; i < key_names.size(); ++i) {
        if (key_names[i] == name) return NamedKey(i);
    }
    return std::nullopt;
}

}  // namespace zal::core::input
