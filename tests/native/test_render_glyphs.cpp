// Glyph runs from font data in memory: ink lands where the run was placed.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "render_test_support.h"

namespace zal::render::testing {
namespace {

using core::geometry::Affine;

// A fixed system font path. If the file is missing, read_font yields empty data, and the size
// check in the first test fails with this path in its message.
constexpr const char* kHackPath = "/usr/share/fonts/truetype/hack/Hack-Regular.ttf";

// Reads the whole file into bytes that the returned font data owns.
text::FontDataRef read_font() {
    std::ifstream in(kHackPath, std::ios::binary);
    return text::FontData::from_owned(
        std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Glyph id and metrics of one character, read with a face of the test's own.
struct GlyphInfo {
    std::uint32_t id = 0;
    double advance = 0;   // at the given size
    double ascent = 0;    // ink top above the baseline
};

// Opens a separate FreeType face on the same bytes. FT_LOAD_NO_SCALE gives metrics in font units,
// which are scaled by size / units_per_EM: for example, an advance of 1000 units in a 2000-unit em
// becomes 20 pixels at size 40.
GlyphInfo glyph_info(const text::FontDataRef& font, char32_t ch, double size) {
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Memory_Face(library, font->bytes().data(), static_cast<FT_Long>(font->bytes().size()), 0, &face);
    GlyphInfo info;
    info.id = FT_Get_Char_Index(face, ch);
    FT_Load_Glyph(face, info.id, FT_LOAD_NO_SCALE);
    const double scale = size / face->units_per_EM;
    info.advance = face->glyph->metrics.horiAdvance * scale;
    info.ascent = face->glyph->metrics.horiBearingY * scale;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return info;
}

// The run's glyphs member is a span, so the caller's glyph vector must outlive every use of the
// returned run.
GlyphRun make_run(FontRef font, double size, Color color, std::span<const Glyph> glyphs,
                  std::optional<Affine> glyph_transform = std::nullopt) {
    GlyphRun run;
    run.font = std::move(font);
    run.size = size;
    run.color = color;
    run.glyphs = glyphs;
    run.glyph_transform = glyph_transform;
    return run;
}

// The extremes start out of range so that the first inked pixel sets all four; x1 and y1 are
// exclusive bounds.
struct InkBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long ink = 0;
    double x_sum_top = 0;  // for the top third of rows
    long top_count = 0;
};

// Scans every pixel, summing alpha as ink. Only rows above top_limit add to the alpha-weighted x
// sum used for a centroid; a limit of 0 leaves that sum empty.
InkBox ink_of(const RenderTarget& target, int width, int height, int top_limit) {
    InkBox box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int a = target.alpha(x, y);
            if (a == 0) {
                continue;
            }
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
            box.ink += a;
            if (y < top_limit) {
                box.x_sum_top += static_cast<double>(x) * a;
                box.top_count += a;
            }
        }
    }
    return box;
}

TEST(RenderGlyphs, InkOfAGlyphRunLiesInItsBox) {
    const text::FontDataRef font = read_font();
    ASSERT_GT(font->bytes().size(), 1000u) << kHackPath;
    const double size = 40.0;
    const GlyphInfo h = glyph_info(font, U'H', size);
    ASSERT_NE(h.id, 0u);
    // The second H starts one advance after the first, on the same baseline.
    const std::vector<Glyph> glyphs{{h.id, 0, 0}, {h.id, h.advance, 0}};
    RenderTarget target(120, 80);
    target.draw([&](Canvas& c) {
        c.set_transform(Affine::translate(20, 60));
        EXPECT_TRUE(c.draw_glyphs(make_run({font, 0}, size, kBlue, glyphs)));
    });
    const InkBox box = ink_of(target, 120, 80, 0);
    ASSERT_GT(box.ink, 0);
    // Two "H"s on the baseline y = 60 from x = 20: cap height above, within two advances.
    EXPECT_GE(box.x0, 20);
    EXPECT_LE(box.x1, 20 + static_cast<int>(2 * h.advance) + 1);
    // The ink top should sit one ascent above the baseline, allowing 1.5 pixels for antialiasing.
    EXPECT_NEAR(box.y0, 60 - h.ascent, 1.5);
    EXPECT_LE(box.y1, 61);
    EXPECT_GE(box.y1, 59);
    // The expected alpha is the pixel's own, so only the colour is checked: blue with no fringe
    // tint, whatever the coverage.
    EXPECT_TRUE(near_color(target.at(box.x0 + 1, 45), {0, 0, 255, target.alpha(box.x0 + 1, 45)}, 1));
}

TEST(RenderGlyphs, GlyphsInsideAnOpacityLayerFadeOnce) {
    const text::FontDataRef font = read_font();
    const GlyphInfo h = glyph_info(font, U'H', 40.0);
    const std::vector<Glyph> glyphs{{h.id, 0, 0}};
    // Draws the same glyph with and without a 0.5 opacity layer, so the two ink boxes can be
    // compared.
    const auto draw = [&](bool faded) {
        RenderTarget target(60, 60);
        target.draw([&](Canvas& c) {
            if (faded) c.push_opacity_layer(0.5f);
            c.set_transform(Affine::translate(10, 50));
            c.draw_glyphs(make_run({font, 0}, 40.0, kBlack, glyphs));
            if (faded) c.pop_layer();
        });
        return ink_of(target, 60, 60, 0);
    };
    const InkBox solid = draw(false);
    const InkBox faded = draw(true);
    EXPECT_EQ(faded.x0, solid.x0);
    EXPECT_EQ(faded.y1, solid.y1);
    // The total alpha halves. If the glyph were faded twice, the ratio would be near 0.25.
    EXPECT_NEAR(double(faded.ink) / double(solid.ink), 0.5, 0.02);
}

TEST(RenderGlyphs, SyntheticSkewLeansTheTopToTheRight) {
    const text::FontDataRef font = read_font();
    const GlyphInfo l = glyph_info(font, U'l', 40.0);
    const std::vector<Glyph> glyphs{{l.id, 0, 0}};
    // Returns the alpha-weighted mean x of ink in rows above y = 40, which is 20 or more pixels
    // above the baseline at 60.
    const auto top_centre = [&](std::optional<Affine> skew) {
        RenderTarget target(80, 80);
        target.draw([&](Canvas& c) {
            c.set_transform(Affine::translate(30, 60));
            c.draw_glyphs(make_run({font, 0}, 40.0, kBlack, glyphs, skew));
        });
        const InkBox box = ink_of(target, 80, 80, 40);
        return box.x_sum_top / box.top_count;
    };
    // tan(20°) ≈ 0.364: ink 20 to 30 pixels above the baseline moves ~9 pixels right.
    const double upright = top_centre(std::nullopt);
    const double leaning = top_centre(Affine::skew_x(-0.36397023426620234));
    // 25 is the middle of the 20 to 30 pixel band, so the shift is about 0.364 × 25 ≈ 9.1 pixels,
    // within 3.
    EXPECT_NEAR(leaning - upright, 0.364 * 25, 3.0);
}

TEST(RenderGlyphs, OneFaceIsMadePerFontDataAndBadDataIsRefused) {
    const text::FontDataRef font = read_font();
    const GlyphInfo a = glyph_info(font, U'a', 12.0);
    const std::vector<Glyph> glyphs{{a.id, 0, 0}};
    // 100 bytes that are not a font.
    const auto garbage = text::FontData::from_owned(std::vector<std::uint8_t>(100, 7));
    RenderTarget target(40, 40);
    target.draw([&](Canvas& c) {
        c.set_transform(Affine::translate(5, 30));
        EXPECT_TRUE(c.draw_glyphs(make_run({font, 0}, 12.0, kBlack, glyphs)));
        // A second size on the same data reuses the face already made, adding no entry.
        EXPECT_TRUE(c.draw_glyphs(make_run({font, 0}, 20.0, kRed, glyphs)));
        // These three are refused: the unreadable data, face index 5 of the real file, and null
        // data. Null adds no entry, which is why the count below is three.
        EXPECT_FALSE(c.draw_glyphs(make_run({garbage, 0}, 12.0, kBlack, glyphs)));
        EXPECT_FALSE(c.draw_glyphs(make_run({font, 5}, 12.0, kBlack, glyphs)));
        EXPECT_FALSE(c.draw_glyphs(make_run({nullptr, 0}, 12.0, kBlack, glyphs)));
    });
    // The font's face, and one remembered refusal per bad (data, index).
    EXPECT_EQ(target.renderer().fonts().face_count(), 3u);
}

TEST(RenderGlyphs, FacesOutliveTheRendererSafely) {
    // Cairo may keep font faces in its own caches; the bytes and FreeType objects they
    // use must stay valid after the renderer and the caller's handle are gone.
    const GlyphInfo a = glyph_info(read_font(), U'a', 12.0);
    const std::vector<Glyph> glyphs{{a.id, 0, 0}};
    // Each round uses a fresh renderer and fresh font bytes, so the second round runs after the
    // first round's renderer and handle are gone.
    for (int round = 0; round < 2; ++round) {
        RenderTarget target(20, 20);
        target.draw([&](Canvas& c) {
            c.set_transform(Affine::translate(2, 15));
            // The handle from read_font() is a temporary that is released right after draw_glyphs
            // returns.
            EXPECT_TRUE(c.draw_glyphs(make_run({read_font(), 0}, 12.0, kBlack, glyphs)));
        });
        EXPECT_GT(ink_of(target, 20, 20, 0).ink, 0);
    }
}

}  // namespace
}  // namespace zal::render::testing
