/*
 * Checks fonts: the built-in faces and their order, and how a family, weight and italic request
 * picks a face and whether italic must be synthesised. It also checks fallback by glyph coverage
 * and registering font data at runtime. Registration is process-wide and counted by a generation
 * number. Each renderer picks new faces up through sync_registered_fonts, and renderers made later
 * start with them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine_render/text/builtin_fonts.h"
#include "engine_render/text/font_collection.h"
#include "engine_render/text/font_registry.h"
#include "engine_render/text/text_renderer.h"

using namespace zal::render::text;

namespace {

// A missing file gives an empty vector, which the registration test reports with a hint about the
// font package.
std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const roboto_italic_path = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf";

}  // namespace

// Each built-in font contributes one upright face. Their order fixes the face indices the match
// cases below rely on.
TEST(TextFonts, BuiltinFacesInOrder) {
    const auto fonts = builtin_fonts();
    ASSERT_EQ(fonts.size(), 4u);
    const std::pair<const char*, float> expected[] = {
        {"Roboto", 400.0f}, {"Roboto", 500.0f}, {"Noto Sans Arabic", 400.0f}, {"Hack", 400.0f}};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(fonts[i].faces.size(), 1u);
        EXPECT_EQ(fonts[i].faces[0].family, expected[i].first);
        EXPECT_EQ(fonts[i].faces[0].weight, expected[i].second);
        EXPECT_FALSE(fonts[i].faces[0].italic);
    }
}

// face is the expected index into the collection, in built-in order.
struct MatchCase {
    const char* family;
    float weight;
    bool italic;
    FaceIndex face;
    bool synthetic;
    friend void PrintTo(const MatchCase& c, std::ostream* out) {
        *out << c.family << " " << c.weight << (c.italic ? " italic" : "");
    }
};

class TextFontMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(TextFontMatch, PicksFaceAndSynthesis) {
    const FontCollection fonts;
    const MatchCase c = GetParam();
    const FaceMatch match = fonts.match(c.family, c.weight, c.italic);
    EXPECT_EQ(match.face, c.face);
    EXPECT_EQ(match.synthetic_italic, c.synthetic);
}

// Family names match without regard to case. Weight goes to the nearest face: 700 gives 500, 300
// gives 400, and 450, halfway between, gives 500. An italic request with no italic face keeps the
// upright face and flags synthesis. "Hack Nerd Font Mono" resolves to Hack, and an unknown family
// falls back to face 0.
INSTANTIATE_TEST_SUITE_P(Cases, TextFontMatch,
                         ::testing::Values(MatchCase{"Roboto", 400, false, 0, false},
                                           MatchCase{"roboto", 500, false, 1, false},
                                           MatchCase{"Roboto", 700, false, 1, false},
                                           MatchCase{"Roboto", 300, false, 0, false},
                                           MatchCase{"Roboto", 450, false, 1, false},
                                           MatchCase{"Roboto", 400, true, 0, true},
                                           MatchCase{"Noto Sans Arabic", 400, false, 2, false},
                                           MatchCase{"Hack Nerd Font Mono", 400, false, 3, false},
                                           MatchCase{"Hack", 700, true, 3, true},
                                           MatchCase{"No Such Family", 400, false, 0, false}));

// fallback(ch, primary) keeps the primary face when it covers the character and otherwise takes a
// face that does. When no face has the glyph, the primary is kept.
TEST(TextFonts, FallbackByCoverage) {
    const FontCollection fonts;
    EXPECT_EQ(fonts.fallback(U'a', 0), 0);
    EXPECT_EQ(fonts.fallback(U'\u0645', 0), 2);  // Arabic meem: only Noto Sans Arabic
    EXPECT_EQ(fonts.fallback(U'a', 2), 0);       // Latin in an Arabic-styled run
    EXPECT_EQ(fonts.fallback(U'\U0001F600', 3), 3);  // nobody has it: the primary face
}

// Empty data, five bytes and 64 zero bytes are all refused. The error reports how many bytes were
// given, and the generation stays the same.
TEST(TextFonts, RejectsDataWithoutFaces) {
    const std::vector<std::vector<std::uint8_t>> inputs = {{}, {1, 2, 3, 4, 5}, std::vector<std::uint8_t>(64, 0)};
    for (const auto& input : inputs) {
        const std::uint64_t before = fonts::generation();
        const auto result = fonts::register_font(input);
        ASSERT_TRUE(std::holds_alternative<fonts::NoFontFacesFound>(result));
        EXPECT_EQ(std::get<fonts::NoFontFacesFound>(result).byte_count, input.size());
        EXPECT_EQ(fonts::generation(), before);
    }
}

// Registering the same bytes twice returns the same family list and does not bump the generation
// the second time. An existing renderer sees the new face only after sync_registered_fonts, which
// reports true once and false when nothing is new.
TEST(TextFonts, RegisterTwiceAddsOnceAndRenderersPickItUp) {
    const std::vector<std::uint8_t> bytes = read_file(roboto_italic_path);
    ASSERT_FALSE(bytes.empty()) << "fonts-roboto-unhinted provides " << roboto_italic_path;

    TextRenderer renderer;  // created before the registration
    const FaceMatch synthesised = renderer.fonts().match("Roboto", 400, true);
    EXPECT_TRUE(synthesised.synthetic_italic);

    const auto first = fonts::register_font(bytes);
    const std::uint64_t generation = fonts::generation();
    const auto second = fonts::register_font(bytes);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(first));
    EXPECT_EQ(std::get<std::vector<std::string>>(first), std::vector<std::string>{"Roboto"});
    EXPECT_EQ(first, second);
    EXPECT_EQ(fonts::generation(), generation);

    EXPECT_TRUE(renderer.sync_registered_fonts());
    EXPECT_FALSE(renderer.sync_registered_fonts());
    const FaceMatch real = renderer.fonts().match("Roboto", 400, true);
    EXPECT_FALSE(real.synthetic_italic);
    EXPECT_TRUE(renderer.fonts().face(real.face).info().italic);

    TextRenderer later;  // created after: starts with the registered face
    EXPECT_EQ(later.fonts().size(), renderer.fonts().size());
}
