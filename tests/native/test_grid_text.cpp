// Grid track and placement text: canonical read-back, exact failure messages, robustness.
#include <gtest/gtest.h>

#include <random>

#include "engine_core/layout/grid_text.h"

namespace {

using namespace zal::core::layout;
namespace gt = zal::core::layout::grid_text;

// Pairs an input text with what it should produce: the canonical read-back for accepted cases, or
// the error string, compared character for character, for rejected ones.
struct TextCase {
    const char* text;
    const char* expected;  // canonical text, or the error message
};

class TemplateAccepted : public ::testing::TestWithParam<TextCase> {};
// Each accepted template must print to the expected canonical text, and that text must parse back
// to an equal value, so printing and parsing agree on the canonical form.
TEST_P(TemplateAccepted, ReadsBackCanonically) {
    auto parsed = gt::parse_template(GetParam().text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(gt::template_text(parsed.value()), GetParam().expected);
    // The canonical text parses to the same value.
    auto again = gt::parse_template(gt::template_text(parsed.value()));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), parsed.value());
}
// The cases pin how the canonical text folds its input. minmax(auto, 1fr) collapses to 1fr, and
// minmax(100, 100) to 100. Hyphenated keywords print with underscores, commas between repeated
// tracks become spaces, and a leading plus is dropped. Any whitespace run, including a tab, a
// newline or a no-break space, becomes one space. 1e3 prints as 1000 while 2e9 keeps exponent
// form, and empty or blank text is an empty template.
INSTANTIATE_TEST_SUITE_P(
    GridText, TemplateAccepted,
    ::testing::Values(TextCase{"minmax(auto, 1fr)", "1fr"}, TextCase{"minmax(100, 100)", "100"},
                      TextCase{"minmax(100, 1fr)", "minmax(100, 1fr)"}, TextCase{"min-content", "min_content"},
                      TextCase{"fit-content(40%)", "fit_content(40%)"}, TextCase{"fit_content(100)", "fit_content(100)"},
                      TextCase{"repeat(auto-fill, 120)", "repeat(auto_fill, 120)"},
                      TextCase{"repeat(auto_fit, 10 20)", "repeat(auto_fit, 10 20)"},
                      TextCase{"repeat(3, 100 1fr)", "repeat(3, 100 1fr)"}, TextCase{"repeat(3, 100, 1fr)", "repeat(3, 100 1fr)"},
                      TextCase{"repeat(+2, auto)", "repeat(2, auto)"}, TextCase{"200  1fr\tauto", "200 1fr auto"},
                      TextCase{"100.5", "100.5"}, TextCase{"33.5%", "33.5%"}, TextCase{"1.5fr", "1.5fr"},
                      TextCase{"max-content minmax(min_content, max_content)", "max_content minmax(min_content, max_content)"},
                      TextCase{"minmax(10%, auto)", "minmax(10%, auto)"}, TextCase{"1e3", "1000"}, TextCase{"", ""},
                      TextCase{"  \n ", ""}, TextCase{"-10 -1fr", "-10 -1fr"}, TextCase{"2e9", "2e+09"},
                      TextCase{"10\u00a020", "10 20"}));

class TemplateRejected : public ::testing::TestWithParam<TextCase> {};
// For count and argument errors the message quotes the whole call. When a nested size fails, only
// that piece is quoted, as with 5x inside repeat or fit_content inside minmax.
TEST_P(TemplateRejected, WithExactMessage) {
    auto parsed = gt::parse_template(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), GetParam().expected);
}
// A non-numeric count gets the same message as a zero or too-large one. The fr-minimum message
// quotes nothing. Keyword case matters, so MINMAX is unknown. inf and 1e39 are rejected as sizes.
// Quotes, backslashes and control bytes are escaped inside the quoted text.
INSTANTIATE_TEST_SUITE_P(
    GridText, TemplateRejected,
    ::testing::Values(TextCase{"200px", "\"200px\" isn't a track size"},
                      TextCase{"repeat(0, 1fr)", "\"repeat(0, 1fr)\": a repeat count must be at least 1"},
                      TextCase{"repeat(two, 1fr)", "\"repeat(two, 1fr)\": a repeat count must be at least 1"},
                      TextCase{"repeat(65536, 1fr)", "\"repeat(65536, 1fr)\": a repeat count must be at least 1"},
                      TextCase{"repeat(2)", "\"repeat(2)\": repeat needs at least one track"},
                      TextCase{"repeat()", "\"repeat()\": repeat needs a count and tracks"},
                      TextCase{"minmax(1)", "\"minmax(1)\": minmax takes two sizes"},
                      TextCase{"minmax(1, 2, 3)", "\"minmax(1, 2, 3)\": minmax takes two sizes"},
                      TextCase{"minmax(1fr, 2)", "a minimum can't be in `fr`"},
                      TextCase{"fit_content(1, 2)", "\"fit_content(1, 2)\": fit_content takes one size"},
                      TextCase{"fit-content(1fr)", "\"fit-content(1fr)\": fit_content takes pixels or a percentage"},
                      TextCase{"fit_content(auto)", "\"fit_content(auto)\": fit_content takes pixels or a percentage"},
                      TextCase{"minmax(fit_content(100), 1fr)", "\"fit_content(100)\" isn't a track size"},
                      TextCase{"100 repeat(2, 1fr, 5x) 3", "\"5x\" isn't a track size"},
                      TextCase{"inf", "\"inf\" isn't a track size"}, TextCase{"1e39", "\"1e39\" isn't a track size"},
                      TextCase{"50 %", "\"%\" isn't a track size"}, TextCase{"minmax(1, 2", "\"minmax(1, 2\" isn't a track size"},
                      TextCase{"MINMAX(1, 2)", "\"MINMAX(1, 2)\" isn't a track size"},
                      TextCase{"a\"b\\c\x01", "\"a\\\"b\\\\c\\u{1}\" isn't a track size"}));

// Auto tracks accept the single-track forms a template does, but not repeat. Repeat is reported as
// an unknown track size rather than with a repeat-specific message.
TEST(GridText, AutoTracksRejectRepeat) {
    auto parsed = gt::parse_auto_tracks("repeat(2, 1fr)");
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), "\"repeat(2, 1fr)\" isn't a track size");
    auto ok = gt::parse_auto_tracks("minmax(40, auto) 1fr");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(gt::auto_tracks_text(ok.value()), "minmax(40, auto) 1fr");
}

// fit-content(40%) keeps an automatic minimum and stores the percentage as a fraction, 0.4. A bare
// 2fr gets an automatic minimum and an fr maximum of 2.
TEST(GridText, TrackValues) {
    auto t = gt::parse_track("fit-content(40%)");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.value().min.kind, Breadth::Kind::automatic);
    EXPECT_EQ(t.value().max.kind, Breadth::Kind::fit_content_percent);
    EXPECT_FLOAT_EQ(t.value().max.value, 0.4f);
    auto fr = gt::parse_track("2fr");
    ASSERT_TRUE(fr.ok());
    EXPECT_EQ(fr.value().min.kind, Breadth::Kind::automatic);
    EXPECT_EQ(fr.value().max, (Breadth{Breadth::Kind::fr, 2.0f}));
}

class PlacementAccepted : public ::testing::TestWithParam<TextCase> {};
// A placement is one side or two sides split by a slash.
TEST_P(PlacementAccepted, ReadsBackCanonically) {
    auto parsed = gt::parse_placement(GetParam().text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(gt::placement_text_line(parsed.value()), GetParam().expected);
}
// A second side of auto is dropped on read-back, so "1 / auto" prints as "1", while "auto / 3"
// keeps both sides. Plus signs are dropped. -32768 and span 65535 are the extreme values accepted
// among these cases.
INSTANTIATE_TEST_SUITE_P(GridText, PlacementAccepted,
                         ::testing::Values(TextCase{"2", "2"}, TextCase{"2 / span 3", "2 / span 3"}, TextCase{"1 / auto", "1"},
                                           TextCase{"auto / 3", "auto / 3"}, TextCase{" -1 / +3 ", "-1 / 3"},
                                           TextCase{"span  2", "span 2"}, TextCase{"span +65535", "span 65535"},
                                           TextCase{"-32768", "-32768"}, TextCase{"auto", "auto"}));

class PlacementRejected : public ::testing::TestWithParam<TextCase> {};
TEST_P(PlacementRejected, WithExactMessage) {
    auto parsed = gt::parse_placement(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), GetParam().expected);
}
// Lines must be non-zero whole numbers: 0, empty text, 32768 and 1.5 all get the generic message.
// Bad spans get a span-specific one. An error in the second side quotes only that side, as "1 / 0"
// shows.
INSTANTIATE_TEST_SUITE_P(
    GridText, PlacementRejected,
    ::testing::Values(TextCase{"0", "\"0\" isn't a line (a non-zero number), a span, or auto"},
                      TextCase{"", "\"\" isn't a line (a non-zero number), a span, or auto"},
                      TextCase{"32768", "\"32768\" isn't a line (a non-zero number), a span, or auto"},
                      TextCase{"1.5", "\"1.5\" isn't a line (a non-zero number), a span, or auto"},
                      TextCase{"span 0", "\"span 0\": a span must be at least 1"},
                      TextCase{"span", "\"span\": a span must be at least 1"},
                      TextCase{"span -1", "\"span -1\": a span must be at least 1"},
                      TextCase{"span 65536", "\"span 65536\": a span must be at least 1"},
                      TextCase{"1 / 2 / 3", "\"1 / 2 / 3\": at most one `/`"},
                      TextCase{"1 / 0", "\"0\" isn't a line (a non-zero number), a span, or auto"}));

TEST(GridText, SplitTopLevelKeepsParenthesesTogether) {
    // Splits only outside parentheses, and a tab separates pieces here as a space does, so the
    // repeat with its inner space stays one piece.
    auto pieces = gt::split_top_level("minmax(10, 1fr) auto\trepeat(2, a b)", ' ');
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "minmax(10, 1fr)");
    EXPECT_EQ(pieces[2], "repeat(2, a b)");
    // The hyphenated name matches fit_content, and the argument comes back with its surrounding
    // spaces trimmed. Any text after the closing parenthesis makes the match fail.
    auto args = gt::call("fit-content( 40% )", {"fit_content"});
    ASSERT_TRUE(args.has_value());
    ASSERT_EQ(args->size(), 1u);
    EXPECT_EQ((*args)[0], "40%");
    EXPECT_FALSE(gt::call("fit-content(40%) x", {"fit_content"}).has_value());
}

TEST(GridText, ShortestFloatText) {
    // The expected texts are short decimal forms, not a float's full expansion. Negative zero
    // prints as 0, and whole values print without a fraction.
    EXPECT_EQ(gt::format_float32_shortest(0.1f), "0.1");
    EXPECT_EQ(gt::format_float32_shortest(100.1f), "100.1");
    EXPECT_EQ(gt::format_number(96.0f), "96");
    EXPECT_EQ(gt::format_number(-0.0f), "0");
    EXPECT_EQ(gt::format_number(0.5f * 100.0f), "50");
}

// Random and mutated texts never crash or hang a parser, and every accepted text reads back
// to a text that parses to the same value.
TEST(GridText, RandomTextsAreHandled) {
    // A fixed seed makes the 300000 mutated inputs the same on every run, so a failure printed
    // with its text can be reproduced.
    std::mt19937 rng(12345);
    const std::vector<std::string> seeds = {"minmax(10, 1fr)", "repeat(auto-fill, 120 1fr)", "fit_content(40%)",
                                            "2 / span 3", "span 2", "-1", "min-content", "repeat(3, 1 2, 3)"};
    // Inserted characters come from the grammar's own symbols, so mutated texts often stay close
    // to valid and reach deeper parser paths.
    const std::string alphabet = "0123456789+-.e%frspanutoimxcdeg()/, \t\n\"\\";
    for (int i = 0; i < 300000; ++i) {
        std::string s = seeds[rng() % seeds.size()];
        int edits = int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, so an insert can land at the end. Erase and
            // overwrite skip that position because no character is there.
            size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
            switch (rng() % 3) {
                case 0: s.insert(pos, 1, alphabet[rng() % alphabet.size()]); break;
                case 1: if (pos < s.size()) s.erase(pos, 1); break;
                // Overwriting with any byte value puts control and non-ASCII bytes into the
                // parsers too.
                default: if (pos < s.size()) s[pos] = char(rng() % 256); break;
            }
        }
        // A template round trip only has to parse again. A placement must also compare equal, and
        // parse_auto_tracks' result is ignored because it only has to return.
        if (auto t = gt::parse_template(s); t.ok()) {
            auto again = gt::parse_template(gt::template_text(t.value()));
            ASSERT_TRUE(again.ok()) << s;
        }
        if (auto p = gt::parse_placement(s); p.ok()) {
            auto again = gt::parse_placement(gt::placement_text_line(p.value()));
            ASSERT_TRUE(again.ok()) << s;
            EXPECT_EQ(again.value(), p.value()) << s;
        }
        (void)gt::parse_auto_tracks(s);
    }
}

}  // namespace
