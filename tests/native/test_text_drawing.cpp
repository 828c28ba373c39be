// Text drawing: what the text renderer asks of the canvas for text nodes, text fields and
// terminals (clips, run colours, skews, selection, caret, cell backgrounds, cursor).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine_core/geometry/path_shapes.h"
#include "engine_render/text/layout_geometry.h"
#include "engine_render/text/text_renderer.h"

namespace zal::render::text {
namespace {

using core::geometry::Affine;
using core::geometry::Rect;

// Records what it is asked to draw.
class RecordingCanvas final : public Canvas {
public:
    // The control box of each filled path is kept, so a rectangle fill comes back as exactly the
    // rectangle that was filled.
    struct Fill {
        Rect box;
        Color color;
    };
    struct Glyphs {
        Color color;
        std::optional<Affine> transform;
        std::vector<Glyph> glyphs;
    };
    std::vector<Fill> fills;
    std::vector<Glyphs> runs;
    std::vector<Rect> clips;
    // Counts pop_layer calls, so tests can check that every pushed clip is popped again.
    int pops = 0;

    // Transforms are not recorded, so tests read positions straight from glyph coordinates and
    // fill paths.
    void set_transform(const Affine&) override {}
    void fill(const core::geometry::PathData& path, const Color& color) override {
        fills.push_back({core::geometry::control_box(path), color});
    }
    void stroke(const core::geometry::PathData&, const Color&, const StrokeStyle&) override {}
    void fill_blurred_rounded_rect(const Rect&, double, const Color&, double) override {}
    bool draw_glyphs(const render::GlyphRun& run) override {
        runs.push_back({run.color, run.glyph_transform, {run.glyphs.begin(), run.glyphs.end()}});
        return true;
    }
    void draw_image(const ImageView&, const ImageSource&, const Affine&) override {}
    void push_opacity_layer(float) override {}
    void push_clip_layer(const core::geometry::PathData& clip) override {
        clips.push_back(core::geometry::control_box(clip));
    }
    void pop_layer() override { ++pops; }
};

// Allows one 1/255 step per channel, so colours that go through 8-bit storage still match.
void expect_color_near(const Color& actual, const Color& expected) {
    constexpr float quantum = 1.0f / 255.0f;
    EXPECT_NEAR(actual.r, expected.r, quantum);
    EXPECT_NEAR(actual.g, expected.g, quantum);
    EXPECT_NEAR(actual.b, expected.b, quantum);
    EXPECT_NEAR(actual.a, expected.a, quantum);
}

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

class TextDrawing : public ::testing::Test {
protected:
    TextRenderer renderer;
    RecordingCanvas canvas;

    core::TextKind text_node(std::string text) {
        core::TextKind kind;
        kind.text = std::move(text);
        return kind;
    }
};

// The brush is {fill, x, y, max width} and the last argument is the node key that the layout is
// cached under.
TEST_F(TextDrawing, TextRunsTakeTheFillAndSitAtTheBrushOrigin) {
    renderer.draw(canvas, text_node("Hello"), {kRed, 5.0, 7.0, 200.0}, 1);
    ASSERT_EQ(canvas.runs.size(), 1u);
    expect_color_near(canvas.runs[0].color, kRed);
    EXPECT_EQ(canvas.runs[0].glyphs.size(), 5u);
    EXPECT_DOUBLE_EQ(canvas.runs[0].glyphs[0].x, 5.0);
    EXPECT_GT(canvas.runs[0].glyphs[0].y, 7.0);  // on the baseline, below the top
    EXPECT_TRUE(canvas.clips.empty());
    // Upright text carries no glyph transform at all.
    EXPECT_FALSE(canvas.runs[0].transform);
}

TEST_F(TextDrawing, SyntheticItalicLeansByTheEnginesSkew) {
    core::TextKind kind = text_node("Hello");
    kind.options.italic = true;  // Roboto has no italic face here: synthesised
    renderer.draw(canvas, kind, {kRed, 0.0, 0.0, 200.0}, 1);
    ASSERT_EQ(canvas.runs.size(), 1u);
    ASSERT_TRUE(canvas.runs[0].transform);
    // The skew is a horizontal shear: the c term is minus the tangent of the engine's synthetic
    // oblique angle.
    EXPECT_DOUBLE_EQ(canvas.runs[0].transform->c, -std::tan(synthetic_oblique_degrees * std::numbers::pi / 180.0));
}

// One parameterised case: the line limit, wrapping and overflow mode, and how many clip layers the
// draw should push.
struct ClipCase {
    std::optional<std::uint32_t> max_lines;
    bool wrap;
    core::TextOverflow overflow;
    std::size_t expected_clips;
};

class TextClipping : public TextDrawing, public ::testing::WithParamInterface<ClipCase> {};

// A clip is pushed only when text is cut, either by max_lines under clip or by unwrapped text
// wider than the 60-unit box. Ellipsis never clips. The clip's right edge is the box width and its
// bottom is the bottom of the last kept line.
TEST_P(TextClipping, ClipsOnlyWhatIsCutAndNeverAnEllipsis) {
    const ClipCase& c = GetParam();
    core::TextKind kind = text_node("one two three four five six seven");
    kind.options.max_lines = c.max_lines;
    kind.options.wrap = c.wrap;
    kind.options.overflow = c.overflow;
    renderer.draw(canvas, kind, {kRed, 0.0, 0.0, 60.0}, 1);
    ASSERT_EQ(canvas.clips.size(), c.expected_clips);
    EXPECT_EQ(canvas.pops, static_cast<int>(c.expected_clips));
    if (c.expected_clips) {
        const TextLayout& layout = renderer.shaped_layout(
            1, kind.text, text_node_style(kind, kRed, 60.0f));
        // k is the number of lines kept. value_or(1000) means no limit, so every line counts.
        const std::size_t k = std::min<std::size_t>(layout.lines.size(), c.max_lines.value_or(1000));
        EXPECT_DOUBLE_EQ(canvas.clips[0].x1, 60.0);
        EXPECT_DOUBLE_EQ(canvas.clips[0].y1, layout.lines[k - 1].bottom());
    }
}

// Cases: wrapping with no limit fits and needs no clip, while a two-line limit under clip cuts the
// text. Ellipsis in either mode never clips. Unwrapped clip text overflows the width.
INSTANTIATE_TEST_SUITE_P(Cases, TextClipping,
                         ::testing::Values(ClipCase{std::nullopt, true, core::TextOverflow::clip, 0},
                                           ClipCase{2, true, core::TextOverflow::clip, 1},
                                           ClipCase{2, true, core::TextOverflow::ellipsis, 0},
                                           ClipCase{std::nullopt, false, core::TextOverflow::clip, 1},
                                           ClipCase{std::nullopt, false, core::TextOverflow::ellipsis, 0}));

TEST_F(TextDrawing, MaxLinesDrawsOnlyTheFirstLines) {
    core::TextKind kind = text_node("one\ntwo\nthree");
    kind.options.max_lines = 2;
    renderer.draw(canvas, kind, {kRed, 0.0, 0.0, 200.0}, 1);
    std::size_t glyphs = 0;
    for (const auto& run : canvas.runs) glyphs += run.glyphs.size();
    // Only the first two lines are drawn: three glyphs each for "one" and "two", and nothing for
    // "three".
    EXPECT_EQ(glyphs, 6u);  // "one" and "two"
}

// Builds a field holding the given text, drawn in red.
core::TextFieldState field_with(std::string text) {
    core::TextFieldState field;
    field.replace_text(std::move(text));
    field.text_color.set(kRed);
    return field;
}

// The placeholder uses the text colour at 0.6 alpha. An explicit placeholder_fill replaces that
// colour outright.
TEST_F(TextDrawing, PlaceholderIsDrawnAtSixtyPercentUntilThereIsText) {
    core::TextFieldState field = field_with("");
    field.placeholder = "Search";
    renderer.draw_field(canvas, field, {kRed, 0.0, 0.0, 200.0}, false, 1);
    ASSERT_EQ(canvas.runs.size(), 1u);
    EXPECT_EQ(canvas.runs[0].glyphs.size(), 6u);
    expect_color_near(canvas.runs[0].color, {1.0f, 0.0f, 0.0f, 0.6f});

    field.placeholder_fill = Color{0.0f, 0.0f, 1.0f, 1.0f};
    canvas.runs.clear();
    renderer.draw_field(canvas, field, {kRed, 0.0, 0.0, 200.0}, false, 1);
    expect_color_near(canvas.runs.at(0).color, *field.placeholder_fill);

    // A pending composition hides it too.
    field.composition = "ka";
    canvas.runs.clear();
    renderer.draw_field(canvas, field, {kRed, 0.0, 0.0, 200.0}, false, 1);
    EXPECT_EQ(canvas.runs.at(0).glyphs.size(), 2u);
    expect_color_near(canvas.runs[0].color, kRed);
}

// The selection is drawn as a fill at 0.3 alpha of the text colour. It is shifted by the brush
// origin (-3, 2). The caret is added only when focused, as a second fill 1.5 wide after the
// selection.
TEST_F(TextDrawing, SelectionUnderGlyphsAndCaretOnlyWhenFocused) {
    core::TextFieldState field = field_with("hello world");
    field.anchor = 0;
    field.caret = 5;
    renderer.draw_field(canvas, field, {kRed, -3.0, 2.0, 200.0}, false, 1);
    ASSERT_EQ(canvas.fills.size(), 1u);  // the selection; no caret while unfocused
    // The reference layout uses the family, weight, size and width that the field is assumed to be
    // drawn with, so its rects must line up with the recorded fills.
    const TextLayout layout = renderer.build_field_layout("hello world", "Roboto", 400.0f, 16.0f, 200.0f);
    const std::vector<TextRect> expected = selection_rects(layout, 0, 5);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_NEAR(canvas.fills[0].box.x0, expected[0].x - 3.0, 1e-4);
    EXPECT_NEAR(canvas.fills[0].box.x1, expected[0].x + expected[0].width - 3.0, 1e-4);
    EXPECT_NEAR(canvas.fills[0].box.y0, expected[0].y + 2.0, 1e-4);
    expect_color_near(canvas.fills[0].color, {1.0f, 0.0f, 0.0f, 0.3f});

    canvas.fills.clear();
    field.caret_color = Color{0.0f, 1.0f, 0.0f, 1.0f};
    renderer.draw_field(canvas, field, {kRed, 0.0, 0.0, 200.0}, true, 1);
    ASSERT_EQ(canvas.fills.size(), 2u);
    const TextRect caret = caret_rect(layout, 5, 1.5f);
    EXPECT_NEAR(canvas.fills[1].box.x0, caret.x, 1e-4);
    EXPECT_NEAR(canvas.fills[1].box.width(), 1.5, 1e-4);
    expect_color_near(canvas.fills[1].color, *field.caret_color);
}

// With show_whitespace, the space and the tab are drawn as two-byte and three-byte marks. So text
// offset 4 maps to display offset 7: "a" 1, then the dot 2, then "b" 1, then the arrow 3.
TEST_F(TextDrawing, CaretFollowsSubstitutedCharacters) {
    core::TextFieldState field = field_with("a b\tc");
    field.show_whitespace = true;
    field.caret = 4;  // after the tab
    renderer.draw_field(canvas, field, {kRed, 0.0, 0.0, 200.0}, true, 1);
    const TextLayout shown = renderer.build_field_layout("a\xC2\xB7" "b\xE2\x86\x92" "c", "Roboto", 400.0f, 16.0f,
                                                         200.0f);
    ASSERT_EQ(canvas.fills.size(), 1u);
    EXPECT_NEAR(canvas.fills[0].box.x0, caret_rect(shown, 7, 1.5f).x, 1e-4);  // after "→"

    core::TextFieldState secret = field_with("abc");
    secret.obscured = true;
    secret.caret = 2;
    canvas.fills.clear();
    canvas.runs.clear();
    // Obscured text draws one three-byte dot per character, so caret 2 sits at display offset 6.
    // Node key 2 keeps this layout apart from the first field's cache entry.
    renderer.draw_field(canvas, secret, {kRed, 0.0, 0.0, 200.0}, true, 2);
    const TextLayout dots = renderer.build_field_layout("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", "Roboto", 400.0f,
                                                        16.0f, 200.0f);
    ASSERT_EQ(canvas.runs.size(), 1u);
    EXPECT_EQ(canvas.runs[0].glyphs.size(), 3u);
    EXPECT_NEAR(canvas.fills.at(0).box.x0, caret_rect(dots, 6, 1.5f).x, 1e-4);  // after two "•"
}

// The composition is inserted at the caret, giving "axyzb". It is underlined by a fill one unit
// tall whose bottom meets the bottom of the rect for bytes 1 to 4. The caret moves to the end of
// the composition, offset 4.
TEST_F(TextDrawing, CompositionIsUnderlinedAndCarriesTheCaret) {
    core::TextFieldState field = field_with("ab");
    field.caret = 1;
    field.composition = "xyz";
    renderer.draw_field(canvas, field, {kRed, 0.0, 0.0, 200.0}, true, 1);
    const TextLayout layout = renderer.build_field_layout("axyzb", "Roboto", 400.0f, 16.0f, 200.0f);
    const TextRect range = selection_rects(layout, 1, 4).at(0);
    ASSERT_EQ(canvas.fills.size(), 2u);  // underline, caret
    EXPECT_NEAR(canvas.fills[0].box.height(), 1.0, 1e-6);
    EXPECT_NEAR(canvas.fills[0].box.y1, range.y + range.height, 1e-4);
    EXPECT_NEAR(canvas.fills[0].box.x0, range.x, 1e-4);
    EXPECT_NEAR(canvas.fills[1].box.x0, caret_rect(layout, 4, 1.5f).x, 1e-4);
}

// A 6x2 terminal whose cell size comes from the monospace terminal font. at() indexes cells in
// row-major order.
class TerminalDrawing : public TextDrawing {
protected:
    core::TerminalState terminal = core::TerminalState::make(6, 2);
    MeasuredSize cell = renderer.monospace_cell_size(core::terminal_font_family, core::terminal_default_font_size);

    core::TerminalCell& at(int row, int col) { return terminal.cells[row * terminal.cols + col]; }
    void draw(bool focused = false) {
        // All terminal draws use node key 9, so repeated draws hit the same run cache entries.
        renderer.draw_terminal(canvas, terminal, {kRed, 0.0, 0.0, 200.0}, focused, 9);
    }
};

// With a transparent default background, only coloured cells are filled. Cells 1 to 3 of row 0
// share a colour and merge into one fill from 1 to 4 cell widths. Cell (1,5) gets its own fill on
// the second row.
TEST_F(TerminalDrawing, EqualBackgroundsMergeAndTransparentOnesAreSkipped) {
    terminal.palette.background = Color::transparent();
    const Color blue{0, 0, 1, 1};
    for (int col = 1; col < 4; ++col) at(0, col).background = blue;
    at(1, 5).background = blue;
    draw();
    ASSERT_EQ(canvas.fills.size(), 2u);
    EXPECT_NEAR(canvas.fills[0].box.x0, cell.width, 1e-4);
    EXPECT_NEAR(canvas.fills[0].box.x1, 4 * cell.width, 1e-4);
    EXPECT_NEAR(canvas.fills[1].box.y0, cell.height, 1e-4);
    EXPECT_TRUE(canvas.runs.empty());  // only blanks
}

// Each change of attribute starts a new glyph run. Inverse on a transparent background gives
// opaque black text, and dim multiplies the foreground alpha by 0.6. Italic adds the same shear
// form as synthetic italic text. Underline adds a fill.
TEST_F(TerminalDrawing, RunsSplitByAttributesWithInverseDimItalicAndUnderline) {
    terminal.palette.background = Color::transparent();
    const char32_t text[] = U"abcdef";
    for (int col = 0; col < 6; ++col) at(0, col).ch = text[col];
    at(0, 2).inverse = true;  // transparent background: opaque black text
    at(0, 3).dim = true;
    at(0, 4).italic = true;
    at(0, 5).underline = true;
    draw();
    ASSERT_EQ(canvas.runs.size(), 5u);  // "ab", "c", "d", "e", "f"
    EXPECT_EQ(canvas.runs[0].glyphs.size(), 2u);
    expect_color_near(canvas.runs[1].color, Color::opaque_black());
    Color dimmed = terminal.palette.foreground;
    dimmed.a *= 0.6f;
    expect_color_near(canvas.runs[2].color, dimmed);
    ASSERT_TRUE(canvas.runs[3].transform);
    // The shear is checked against a literal rather than recomputed from the angle.
    EXPECT_DOUBLE_EQ(canvas.runs[3].transform->c, -0.36397023426620234);
    EXPECT_NEAR(canvas.runs[4].glyphs[0].x, 5 * cell.width, 1e-4);
    // The inverse cell's background is its foreground; the underline is the last fill.
    ASSERT_EQ(canvas.fills.size(), 2u);
    expect_color_near(canvas.fills[0].color, terminal.palette.foreground);
    // The underline starts at 85% of the cell height and is 6% of the cell height thick, but never
    // thinner than 1.
    EXPECT_NEAR(canvas.fills[1].box.y0, 0.85 * cell.height, 1e-4);
    EXPECT_NEAR(canvas.fills[1].box.height(), std::max(0.06 * cell.height, 1.0), 1e-4);
}

// The selection is ordered before drawing, so anchor (1,2) and head (0,4) cover row 0 from column
// 4 to the end, then row 1 from column 0 to column 2. The cursor fill comes after the selection
// fills, and only when focused.
TEST_F(TerminalDrawing, SelectionSpansRowsAndCursorOnlyWhenFocused) {
    terminal.palette.background = Color::transparent();
    terminal.selection_anchor = core::GridPoint{1, 2};  // given backwards
    terminal.selection_head = core::GridPoint{0, 4};
    terminal.cursor_row = 1;
    terminal.cursor_col = 3;
    draw();
    ASSERT_EQ(canvas.fills.size(), 2u);
    EXPECT_NEAR(canvas.fills[0].box.x0, 4 * cell.width, 1e-4);  // row 0 from column 4 to the end
    EXPECT_NEAR(canvas.fills[0].box.x1, 6 * cell.width, 1e-4);
    EXPECT_NEAR(canvas.fills[1].box.x1, 2 * cell.width, 1e-4);  // row 1 up to column 2
    canvas.fills.clear();
    draw(true);
    ASSERT_EQ(canvas.fills.size(), 3u);
    expect_color_near(canvas.fills[2].color, terminal.palette.cursor);
    EXPECT_NEAR(canvas.fills[2].box.x0, 3 * cell.width, 1e-4);
    EXPECT_NEAR(canvas.fills[2].box.y0, cell.height, 1e-4);
}

// Two draws of the same content leave one cached run. Eviction is then told the grid has 6 columns
// and 0 rows. The first predicate answers true for every key. The cached run's row no longer
// exists, so it is dropped.
TEST_F(TerminalDrawing, RunsAreCachedPerRowAndStartColumn) {
    at(0, 0).ch = U'x';
    draw();
    draw();
    EXPECT_EQ(renderer.cached_terminal_run_count(), 1u);
    renderer.evict_stale_layouts([](NodeKey) { return true; },
                                 [](NodeKey) { return std::optional<TerminalGrid>(TerminalGrid{6, 0}); });
    EXPECT_EQ(renderer.cached_terminal_run_count(), 0u);  // its row left the grid
}

}  // namespace
}  // namespace zal::render::text
