// The libvterm screen behind terminal nodes: cells with colours and attributes, modes,
// replies, and the scrollback history with its scrolled view.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine_core/terminal/screen_emulator.h"
#include "engine_core/terminal/scrollback.h"

using namespace zal::core;
using zal::core::terminal::ScreenEmulator;

namespace {

// read_visible fills the cells in row-major order, rows × cols of them.
std::vector<TerminalCell> visible(const ScreenEmulator& screen) {
    std::vector<TerminalCell> cells;
    screen.read_visible(cells);
    return cells;
}

// A default cell with only its character set, so default colours and no attributes.
TerminalCell plain(char32_t ch) {
    TerminalCell cell;
    cell.ch = ch;
    return cell;
}

// Each character is narrowed to a char, so this helper only suits ASCII rows. The tests show blank
// cells coming back as spaces.
std::string row_text(const ScreenEmulator& screen, size_t row) {
    const std::vector<TerminalCell> cells = visible(screen);
    std::string text;
    for (size_t col = 0; col < screen.cols(); ++col) text += char(cells[row * screen.cols() + col].ch);
    return text;
}

// Writes numbered lines "1", "2", ... one per line.
void write_lines(ScreenEmulator& screen, int from, int to) {
    std::string bytes;
    for (int i = from; i <= to; ++i) bytes += std::to_string(i) + "\r\n";
    screen.process(bytes);
}

}  // namespace

TEST(TerminalEmulator, CellsCarryCharactersColoursAndAttributes) {
    // The arguments are rows, columns, history capacity and reply sink; this screen is 2 × 8,
    // which gives 16 cells.
    ScreenEmulator screen(2, 8, 10, {});
    // As the assertions show, b gets bold, italic, underline, inverse and indexed colour 1. The
    // next sequence resets bold and gives c indexed colour 200 on the byte colour (1, 2, 3). The
    // last sequence restores the default colours, so d equals a plain cell.
    screen.process("a\x1b[1;3;4;7;31mb\x1b[0;38;5;200;48;2;1;2;3mc\x1b[39;49md");
    const std::vector<TerminalCell> cells = visible(screen);
    ASSERT_EQ(cells.size(), 16u);
    EXPECT_EQ(cells[0], plain(U'a'));
    const TerminalCell& b = cells[1];
    EXPECT_EQ(b.ch, U'b');
    EXPECT_EQ(b.foreground, TerminalColor(TerminalIndexedColor{1}));
    EXPECT_TRUE(b.bold && b.italic && b.underline && b.inverse);
    EXPECT_FALSE(b.dim);
    const TerminalCell& c = cells[2];
    EXPECT_EQ(c.foreground, TerminalColor(TerminalIndexedColor{200}));
    EXPECT_EQ(c.background, TerminalColor(Color::from_bytes(1, 2, 3, 255)));
    EXPECT_FALSE(c.bold);
    EXPECT_EQ(cells[3], plain(U'd'));
    // A cell never written equals a default-constructed cell.
    EXPECT_EQ(cells[4], TerminalCell{});
}

// Each byte is processed on its own, so the decoder must hold a partial sequence between calls.
// Each character takes one column, which leaves the cursor at column 2.
TEST(TerminalEmulator, Utf8SplitAcrossWritesDecodes) {
    ScreenEmulator screen(1, 4, 0, {});
    const std::string text = "\xc3\xa9\xe2\x82\xac";  // é€
    for (char byte : text) screen.process(std::string(1, byte));
    const std::vector<TerminalCell> cells = visible(screen);
    EXPECT_EQ(cells[0].ch, U'é');
    EXPECT_EQ(cells[1].ch, U'€');
    EXPECT_EQ(screen.cursor(), (GridPoint{0, 2}));
}

TEST(TerminalEmulator, ModesAreReported) {
    ScreenEmulator screen(3, 10, 10, {});
    EXPECT_FALSE(screen.cursor_hidden());
    EXPECT_FALSE(screen.alternate_screen());
    EXPECT_FALSE(screen.application_cursor_keys());
    // The alternate screen starts blank. Leaving it brings back the main screen's "main" row.
    screen.process("main\x1b[?25l\x1b[?1049h\x1b[?1h");
    EXPECT_TRUE(screen.cursor_hidden());
    EXPECT_TRUE(screen.alternate_screen());
    EXPECT_TRUE(screen.application_cursor_keys());
    EXPECT_EQ(row_text(screen, 0), std::string(10, ' '));
    screen.process("\x1b[?1049l\x1b[?25h\x1b[?1l");
    EXPECT_FALSE(screen.cursor_hidden() || screen.alternate_screen() || screen.application_cursor_keys());
    EXPECT_EQ(row_text(screen, 0), "main      ");
}

TEST(TerminalEmulator, RepliesGoToTheSink) {
    std::string replies;
    ScreenEmulator screen(5, 20, 0, [&](std::string_view bytes) { replies += bytes; });
    // The position query is answered through the sink with the cursor placed by the previous
    // sequence.
    screen.process("\x1b[3;4H\x1b[6n");
    EXPECT_EQ(replies, "\x1b[3;4R");
    // Probing the cursor-key mode is no reply.
    replies.clear();
    // Reading a mode must send nothing to the program.
    screen.application_cursor_keys();
    EXPECT_EQ(replies, "");
}

TEST(TerminalEmulator, HistoryKeepsTheNewestLinesUpToItsCapacity) {
    ScreenEmulator screen(3, 6, 5, {});
    write_lines(screen, 1, 20);  // the screen shows 19, 20 and the empty line under them
    EXPECT_EQ(row_text(screen, 0), "19    ");
    EXPECT_EQ(screen.history_available(), 5u);
    // An offset of 2 shows two history lines, 17 and 18, above the screen's top row, 19.
    screen.set_scrollback_offset(2);
    EXPECT_EQ(row_text(screen, 0), "17    ");
    EXPECT_EQ(row_text(screen, 1), "18    ");
    EXPECT_EQ(row_text(screen, 2), "19    ");
    // The offset is clamped to the 5 lines of history.
    screen.set_scrollback_offset(1000);
    EXPECT_EQ(screen.scrollback_offset(), 5u);
    EXPECT_EQ(row_text(screen, 0), "14    ");
}

TEST(TerminalEmulator, NoHistoryWithoutCapacityOrOnTheAlternateScreen) {
    ScreenEmulator none(2, 4, 0, {});
    write_lines(none, 1, 10);
    // Without capacity there is no history, so any offset clamps to 0.
    none.set_scrollback_offset(3);
    EXPECT_EQ(none.scrollback_offset(), 0u);

    ScreenEmulator screen(2, 4, 100, {});
    write_lines(screen, 1, 10);
    screen.process("\x1b[?1049h");
    write_lines(screen, 11, 30);
    screen.set_scrollback_offset(3);
    EXPECT_EQ(screen.scrollback_offset(), 0u);
    screen.process("\x1b[?1049l");
    EXPECT_EQ(screen.history_available(), 9u);
}

TEST(TerminalEmulator, GrowingTallerTakesLinesBackFromHistory) {
    ScreenEmulator screen(2, 6, 10, {});
    write_lines(screen, 1, 5);  // history 1..4, screen "5" and the cursor's empty line
    ASSERT_EQ(screen.history_available(), 4u);
    // Growing from 2 to 4 rows takes 3 and 4 back from history, so 3, 4, 5 and the empty line fill
    // the screen and history falls from 4 lines to 2.
    screen.resize(4, 6);
    EXPECT_EQ(screen.rows(), 4u);
    EXPECT_EQ(row_text(screen, 0), "3     ");
    EXPECT_EQ(row_text(screen, 2), "5     ");
    EXPECT_EQ(screen.history_available(), 2u);
    screen.resize(4, 3);
    EXPECT_EQ(screen.cols(), 3u);
    // Narrowing to 3 columns gives 4 × 3 = 12 cells.
    EXPECT_EQ(visible(screen).size(), 12u);
}

TEST(TerminalEmulator, WideHistoryLinesAreCutAndShortOnesPadded) {
    ScreenEmulator screen(2, 8, 4, {});
    // The two history lines are the full "abcdefgh" and "xy". The final empty line stays on
    // screen.
    screen.process("abcdefgh\r\nxy\r\n\r\n");
    ASSERT_EQ(screen.history_available(), 2u);
    // At 4 columns the long history line is cut to "abcd" and "xy" is padded with blanks. At 10
    // columns it is padded further.
    screen.resize(2, 4);
    screen.set_scrollback_offset(2);
    EXPECT_EQ(row_text(screen, 0), "abcd");
    EXPECT_EQ(row_text(screen, 1), "xy  ");
    screen.resize(2, 10);
    screen.set_scrollback_offset(1);
    EXPECT_EQ(row_text(screen, 0), "xy        ");
}

TEST(TerminalScrollback, RingDropsTheOldestAndPopsTheNewest) {
    using zal::core::terminal::Scrollback;
    // A one-cell history line holding the character.
    const auto line = [](char ch) {
        VTermScreenCell cell{};
        cell.chars[0] = uint32_t(ch);
        cell.width = 1;
        return std::vector<VTermScreenCell>{cell};
    };
    const auto first = [](const Scrollback& ring, size_t index) { return char(ring.line(index)[0].chars[0]); };
    // With a capacity of 3, pushing a to e drops a and b. Index 0 is the oldest line kept.
    Scrollback ring(3);
    for (char ch : std::string("abcde")) ring.push(line(ch));
    ASSERT_EQ(ring.size(), 3u);
    EXPECT_EQ(std::string({first(ring, 0), first(ring, 1), first(ring, 2)}), "cde");

    VTermScreenCell blank{};
    std::vector<VTermScreenCell> out(2);
    // pop_into removes the newest line and pads the rest of the 2-cell output with the blank cell.
    ASSERT_TRUE(ring.pop_into(out, blank));
    EXPECT_EQ(char(out[0].chars[0]), 'e');
    EXPECT_EQ(out[1].chars[0], 0u);
    // After the pop, the new line takes the freed place after d.
    ring.push(line('f'));
    EXPECT_EQ(std::string({first(ring, 0), first(ring, 1), first(ring, 2)}), "cdf");
    // Three lines are left; the fourth pop finds the ring empty and returns false. A push after
    // that lands at index 0.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ring.pop_into(out, blank));
    EXPECT_FALSE(ring.pop_into(out, blank));
    ring.push(line('g'));
    EXPECT_EQ(first(ring, 0), 'g');

    // A capacity of 0 stores nothing.
    Scrollback none(0);
    none.push(line('a'));
    EXPECT_EQ(none.size(), 0u);
}

TEST(TerminalEmulator, RandomBytesResizesAndScrollingKeepTheScreenConsistent) {
    // A fixed seed keeps any failure reproducible.
    std::mt19937 rng(7);
    std::string replies;
    ScreenEmulator screen(24, 80, 50, [&](std::string_view bytes) { replies += bytes; });
    // Mostly escape-sequence material, so that modes and regions really change.
    const std::string alphabet = "\x1b[]?;0123456789mHJKhlrABCDPLM@c\r\n\t\x07\x08 abc\xc3\xa9\xe2";
    std::vector<TerminalCell> cells;
    for (int round = 0; round < 400; ++round) {
        std::string chunk(std::uniform_int_distribution<size_t>(1, 2048)(rng), '\0');
        for (char& byte : chunk) {
            // About three bytes in four come from the alphabet and the rest are fully random.
            byte = rng() % 4 ? alphabet[rng() % alphabet.size()] : char(rng());
        }
        screen.process(chunk);
        if (round % 7 == 0) {
            // Every seventh round resizes to between 1 and 120 rows and 1 and 200 columns.
            screen.resize(uint16_t(1 + rng() % 120), uint16_t(1 + rng() % 200));
        }
        screen.set_scrollback_offset(rng() % 80);
        screen.read_visible(cells);
        ASSERT_EQ(cells.size(), size_t(screen.rows()) * screen.cols());
        // After every round, the grid must match the size, the offset must stay within the history
        // and the cursor must stay on the grid.
        ASSERT_LE(screen.scrollback_offset(), screen.history_available());
        const GridPoint cursor = screen.cursor();
        ASSERT_LT(cursor.row, screen.rows());
        ASSERT_LT(cursor.col, screen.cols());
        for (const TerminalCell& cell : cells) {
            // Every character must be a Unicode scalar value: at most 0x10FFFF and not a
            // surrogate.
            ASSERT_TRUE(cell.ch <= 0x10FFFF && (cell.ch < 0xD800 || cell.ch > 0xDFFF));
        }
    }
}
