// The plain-prose line-break shortcut gives exactly libunibreak's answers.
#include <gtest/gtest.h>

#include <linebreak.h>

#include <random>
#include <string>
#include <vector>

#include "engine_render/text/break_opportunities.h"
#include "engine_render/text/plain_breaks.h"

using namespace zal::render::text;

namespace {

// The 13 characters are ASCII letters, a digit, a space and common punctuation; the tests assert
// that find_plain_breaks accepts every string built only from them. With lengths 1 to 4, the
// exhaustive test covers 13 + 169 + 2197 + 28561 strings.
constexpr std::string_view plain_alphabet = "aZ7 ,.:;!?'\"-";

std::vector<char> libunibreak_breaks(std::string_view text) {
    std::vector<char> breaks;
    std::string scratch;
    find_break_opportunities("", breaks, scratch);  // initialises libunibreak once
    breaks.resize(text.size());
    // The null language asks libunibreak for its untailored rules, and it writes one break code
    // per input byte into the buffer sized above.
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), nullptr, breaks.data());
    return breaks;
}

void expect_like_libunibreak(const std::string& text) {
    std::vector<char> breaks(text.size());
    // ASSERT returns from the helper if the shortcut declines, so a declined string is reported
    // and never compared.
    ASSERT_TRUE(find_plain_breaks(text, breaks)) << '"' << text << '"';
    EXPECT_EQ(breaks, libunibreak_breaks(text)) << '"' << text << '"';
}

}  // namespace

TEST(TextPlainBreaks, EveryShortStringMatchesLibunibreak) {
    for (std::size_t length = 1; length <= 4; ++length) {
        std::vector<std::size_t> digits(length, 0);
        while (true) {
            std::string text;
            for (std::size_t d : digits) text += plain_alphabet[d];
            expect_like_libunibreak(text);
            // Stops at the first failing string so that tens of thousands of near-identical
            // failures are not printed.
            if (::testing::Test::HasFailure()) return;
            std::size_t at = 0;
            while (at < length && ++digits[at] == plain_alphabet.size()) digits[at++] = 0;
            // digits counts like an odometer with digits[0] lowest. For length 2, {12, 0} wraps
            // digits[0] to 0 and carries into digits[1], giving {0, 1}. When every digit wraps, at
            // reaches length and this length is done.
            if (at == length) break;
        }
    }
}

TEST(TextPlainBreaks, LongRandomStringsMatchLibunibreak) {
    // A fixed seed makes the 2000 strings, each 1 to 60 bytes long, the same on every run.
    std::mt19937 random(24);
    for (int i = 0; i < 2000 && !::testing::Test::HasFailure(); ++i) {
        std::string text(1 + random() % 60, ' ');
        for (char& c : text) c = plain_alphabet[random() % plain_alphabet.size()];
        expect_like_libunibreak(text);
    }
}

TEST(TextPlainBreaks, LeavesOtherTextToLibunibreak) {
    // Each string holds a byte outside plain_alphabet: a control, a bracket, a slash, an
    // underscore or multi-byte UTF-8 sequences. The shortcut must return false for each of them
    // and leave it to libunibreak.
    for (const char* text : {"a\tb", "a\nb", "(a)", "a/b", "caf\xC3\xA9", "a_b", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"}) {
        std::vector<char> breaks(std::string_view(text).size());
        EXPECT_FALSE(find_plain_breaks(text, breaks)) << text;
    }
}
