// The bytes a focused terminal sends its program for keys, text and shortcuts, and the
// selection a pointer drag makes in a terminal's grid.
#include <gtest/gtest.h>

#include "engine_core/terminal/input_bytes.h"
#include "engine_core/tree/tree.h"

using namespace zal::core;
using namespace zal::core::input;
using zal::core::terminal::control_bytes_for;
using zal::core::terminal::input_bytes_for;

// The bytes in normal mode and in application cursor-key mode. The two columns of the table differ
// only for the arrows, home and end.
struct KeyBytes {
    NamedKey key;
    const char* normal;
    const char* application;
};

class TerminalKeyBytes : public testing::TestWithParam<KeyBytes> {};

TEST_P(TerminalKeyBytes, NamedKeysSendTheirSequence) {
    const KeyBytes& expected = GetParam();
    // The last argument of input_bytes_for picks application cursor-key mode.
    EXPECT_EQ(input_bytes_for(KeyPressed{false, expected.key}, false), expected.normal);
    EXPECT_EQ(input_bytes_for(KeyPressed{true, expected.key}, true), expected.application);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalKeyBytes,
    testing::Values(KeyBytes{NamedKey::tab, "\t", "\t"}, KeyBytes{NamedKey::enter, "\r", "\r"},
                    KeyBytes{NamedKey::space, " ", " "}, KeyBytes{NamedKey::escape, "\x1b", "\x1b"},
                    KeyBytes{NamedKey::backspace, "\x7f", "\x7f"}, KeyBytes{NamedKey::delete_, "\x1b[3~", "\x1b[3~"},
                    KeyBytes{NamedKey::arrow_left, "\x1b[D", "\x1bOD"},
                    KeyBytes{NamedKey::arrow_right, "\x1b[C", "\x1bOC"},
                    KeyBytes{NamedKey::arrow_up, "\x1b[A", "\x1bOA"},
                    KeyBytes{NamedKey::arrow_down, "\x1b[B", "\x1bOB"}, KeyBytes{NamedKey::home, "\x1b[H", "\x1bOH"},
                    KeyBytes{NamedKey::end, "\x1b[F", "\x1bOF"}, KeyBytes{NamedKey::page_up, "\x1b[5~", "\x1b[5~"},
                    KeyBytes{NamedKey::page_down, "\x1b[6~", "\x1b[6~"}));

// Text is sent unchanged as UTF-8. Key releases, copy and KeyInput produce nothing.
TEST(TerminalInputBytes, TextIsItsUtf8AndOtherEventsGiveNothing) {
    EXPECT_EQ(input_bytes_for(Text{"é!"}, false), "é!");
    EXPECT_EQ(input_bytes_for(KeyReleased{false, NamedKey::enter}, false), std::nullopt);
    EXPECT_EQ(input_bytes_for(Copy{}, false), std::nullopt);
    EXPECT_EQ(input_bytes_for(KeyInput{"a", true, false}, false), std::nullopt);
}

// Shortcut letters follow the letter-minus-0x60 pattern: a gives 0x01 and z gives 0x1a. Copy, Cut
// and Paste give the codes that pattern yields for c, x and v. A selection copy and plain text are
// not control input.
TEST(TerminalInputBytes, ShortcutsSendControlCharacters) {
    EXPECT_EQ(control_bytes_for(Copy{}), "\x03");
    EXPECT_EQ(control_bytes_for(Cut{}), "\x18");
    EXPECT_EQ(control_bytes_for(Paste{}), "\x16");
    EXPECT_EQ(control_bytes_for(Shortcut{U'a'}), "\x01");
    EXPECT_EQ(control_bytes_for(Shortcut{U'z'}), "\x1a");
    EXPECT_EQ(control_bytes_for(Shortcut{U'['}), "\x1b");
    EXPECT_EQ(control_bytes_for(CopyTerminalSelection{}), std::nullopt);
    EXPECT_EQ(control_bytes_for(Text{"c"}), std::nullopt);
}

namespace {

// A 6 x 3 terminal reading "ab  cd" / "efghij" / "  kl  ".
NodeId lettered_terminal(Tree& tree) {
    // Six columns by three rows, filled row-major. The 18 characters cover every cell.
    TerminalState state = TerminalState::make(6, 3);
    const std::u32string text = U"ab  cdefghij  kl  ";
    for (size_t i = 0; i < text.size(); ++i) state.cells[i].ch = text[i];
    return tree.insert(TerminalKind{std::move(state)}, {}, {});
}

}  // namespace

// Points are given as row then column. The selection runs from (0, 1) up to but not including (2,
// 3): "b  cd", the whole row "efghij" and "  k", joined with newlines.
TEST(TerminalSelection, TextRunsFromFirstToLastCellTrimmedPerRow) {
    Tree tree;
    const NodeId node = lettered_terminal(tree);
    EXPECT_EQ(tree.terminal_selected_text(node), std::nullopt);
    tree.set_terminal_selection_start(node, 0, 1);
    // An empty selection gives no text.
    EXPECT_EQ(tree.terminal_selected_text(node), std::nullopt);  // anchor and head on one cell
    tree.extend_terminal_selection(node, 2, 3);
    EXPECT_EQ(tree.terminal_selected_text(node), "b  cd\nefghij\n  k");
    // Backwards gives the same text.
    tree.set_terminal_selection_start(node, 2, 3);
    // The endpoints are put in order first, so dragging backwards yields the same text.
    tree.extend_terminal_selection(node, 0, 1);
    EXPECT_EQ(tree.terminal_selected_text(node), "b  cd\nefghij\n  k");
    // The last cell is excluded and trailing blanks dropped.
    tree.set_terminal_selection_start(node, 0, 0);
    tree.extend_terminal_selection(node, 0, 4);
    // Columns 0 to 3 read "ab  ", and trimming the trailing blanks leaves "ab".
    EXPECT_EQ(tree.terminal_selected_text(node), "ab");
}

TEST(TerminalSelection, PointsAreClampedAndOtherNodesIgnored) {
    Tree tree;
    const NodeId node = lettered_terminal(tree);
    tree.needs_redraw = false;
    // Row and column 9 are clamped to the last cell, (2, 5). With no start set, the test expects
    // the anchor there too. The change asks for a redraw.
    tree.extend_terminal_selection(node, 9, 9);
    EXPECT_TRUE(tree.needs_redraw);
    const TerminalState& state = std::get<TerminalKind>(tree.get(node)->kind).terminal;
    EXPECT_EQ(state.selection_anchor, (GridPoint{2, 5}));
    EXPECT_EQ(state.selection_head, (GridPoint{2, 5}));

    const NodeId box = tree.insert(BoxKind{}, {}, {});
    tree.remove(node);
    tree.needs_redraw = false;
    tree.set_terminal_selection_start(box, 0, 0);
    tree.set_terminal_selection_start(node, 0, 0);
    // Selection calls on a box or a removed node do nothing: no redraw is requested and no text is
    // returned.
    tree.extend_terminal_selection(node, 0, 0);
    EXPECT_FALSE(tree.needs_redraw);
    EXPECT_EQ(tree.terminal_selected_text(node), std::nullopt);
    EXPECT_EQ(tree.terminal_selected_text(box), std::nullopt);
}
