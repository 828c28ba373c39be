// UAX #14 for the handful of classes plain prose uses. Among letters, digits, spaces, infix
// separators, exclamations, quotes and hyphens every rule looks at one pair only, apart from
// a leading space, which libunibreak treats as word joiner.
#include "engine_render/text/plain_breaks.h"

#include <linebreak.h>

#include <array>
#include <cstdint>

namespace zal::render::text {

namespace {

enum class PlainClass : std::uint8_t { other, letter, digit, space, infix, exclamation, quote, hyphen };

constexpr std::array<PlainClass, 128> plain_classes = [] {
    std::array<PlainClass, 128> classes{};
    for (char c = 'a'; c <= 'z'; ++c) classes[static_cast<unsigned char>(c)] = PlainClass::letter;
    for (char c = 'A'; c <= 'Z'; ++c) classes[static_cast<unsigned char>(c)] = PlainClass::letter;
    for (char c = '0'; c <= '9'; ++c) classes[static_cast<unsigned char>(c)] = PlainClass::digit;
    classes[' '] = PlainClass::space;
    for (char c : {',', '.', ':', ';'}) classes[static_cast<unsigned char>(c)] = PlainClass::infix;
    for (char c : {'!', '?'}) classes[static_cast<unsigned char>(c)] = PlainClass::exclamation;
    for (char c : {'\'', '"'}) classes[static_cast<unsigned char>(c)] = PlainClass::quote;
    classes['-'] = PlainClass::hyphen;
    return classes;
}();

PlainClass plain_class(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < plain_classes.size() ? plain_classes[byte] : PlainClass::other;
}

// The position between two characters of these classes.
char pair_break(PlainClass before, PlainClass after) {
    using enum PlainClass;
    if (after == space || after == infix || after == exclamation) {
        return LINEBREAK_NOBREAK;  // LB7, LB13
    }
    if (before == space) {
        return LINEBREAK_ALLOWBREAK;  // LB18
    }
    if (after == quote || after == hyphen) {
        return LINEBREAK_NOBREAK;  // LB19, LB21
    }
    if (before == exclamation || (before == hyphen && after != digit)) {
        return LINEBREAK_ALLOWBREAK;  // LB31; LB25 keeps a hyphen on its number
    }
    return LINEBREAK_NOBREAK;  // LB19, LB23, LB25, LB28, LB29
}

}  // namespace

bool find_plain_breaks(std::string_view text, std::vector<char>& breaks) {
    if (text.empty()) {
        return true;
    }
    PlainClass before = plain_class(text[0]);
    if (before == PlainClass::other) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const PlainClass after = plain_class(text[i + 1]);
        if (after == PlainClass::other) {
            return false;
        }
        breaks[i] = i == 0 && before == PlainClass::space ? LINEBREAK_NOBREAK : pair_break(before, after);
        before = after;
    }
    breaks[text.size() - 1] = LINEBREAK_MUSTBREAK;
    return true;
}

}  // namespace zal::render::text
