#include <gtest/gtest.h>

#include <hb.h>

#include "engine_render/text/shaping.h"
#include "engine_render/text/text_renderer.h"

using namespace zal::render::text;

namespace {

// Total advance of the text shaped in one piece, without the word cache.
float whole_advance(const FontFace& face, std::string_view text, float size) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.hb_font(), buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    float total = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        total += static_cast<float>(positions[i].x_advance) * size / face.units_per_em();
    }
    hb_buffer_destroy(buffer);
    return total;
}

}  // namespace

class TextWordCache : public ::testing::TestWithParam<const char*> {};

TEST_P(TextWordCache, ShapesLikeTheWholeRun) {
    // Roboto kerns "T" against a space, so word pieces must not cut there.
    TextRenderer renderer;
    ShapingContext context;
    const std::string_view text = GetParam();
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the word cache
        const ShapedText shaped = shape_text(context, renderer.fonts(), text, {});
        float advance = 0.0f;
        for (const Cluster& cluster : shaped.clusters) {
            advance += cluster.advance;
        }
        EXPECT_NEAR(advance, whole_advance(renderer.fonts().face(0), text, 16.0f), 1e-3f) << "pass " << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextWordCache,
                         ::testing::Values("Tea Time at T. T T", "AVA WAVE To Yo", "hello world  twice  spaced",
                                           "x T\u0162 \u0164 y"));

TEST(TextSpaceContext, CutsOnlyWhereTheFaceIgnoresTheSpace) {
    const FontCollection fonts;
    const SpaceContext& roboto = fonts.face(0).space_context();
    EXPECT_TRUE(roboto.separable(U'a'));
    EXPECT_FALSE(roboto.separable(U'T'));      // kerned against a space
    EXPECT_FALSE(roboto.separable(U'\u0416'));  // not checked: kept whole
    EXPECT_TRUE(fonts.face(3).space_context().separable(U'T'));  // Hack has no kerning
}
