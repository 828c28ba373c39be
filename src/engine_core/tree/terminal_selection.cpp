// Selecting cells of a terminal by pointer and reading the selected text for copying.
#include <algorithm>
#include <utility>

#include "engine_core/support/utf8.h"
#include "engine_core/tree/tree.h"

namespace zal::core {

namespace {

// Unicode's White_Space characters: what trailing blanks of a copied row may be.
bool is_whitespace(char32_t ch) {
    return (ch >= 0x09 && ch <= 0x0D) || ch == 0x20 || ch == 0x85 || ch == 0xA0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// Keeps the point inside the grid by clamping to the last row and the last column.
GridPoint clamped_into(const TerminalState& terminal, uint16_t row, uint16_t col) {
    return {std::min<uint16_t>(row, terminal.rows - 1), std::min<uint16_t>(col, terminal.cols - 1)};
}

}  // namespace

// Checks with get first, so a missing or non-terminal node returns nullptr without get_mut marking
// a change and a redraw.
TerminalState* Tree::terminal_for_edit(NodeId node) {
    const Node* record = get(node);
    if (!record || !std::holds_alternative<TerminalKind>(record->kind)) return nullptr;
    return &std::get<TerminalKind>(get_mut(node)->kind).terminal;
}

// Anchor and head start at the same cell, so the selection is empty until it is extended.
void Tree::set_terminal_selection_start(NodeId node, uint16_t row, uint16_t col) {
    TerminalState* terminal = terminal_for_edit(node);
    if (!terminal) return;
    terminal->selection_anchor = terminal->selection_head = clamped_into(*terminal, row, col);
}

void Tree::extend_terminal_selection(NodeId node, uint16_t row, uint16_t col) {
    TerminalState* terminal = terminal_for_edit(node);
    if (!terminal) return;
    terminal->selection_head = clamped_into(*terminal, row, col);
    // An extend with no prior start begins the selection at the head.
    if (!terminal->selection_anchor) terminal->selection_anchor = terminal->selection_head;
}

// Returns nullopt when the node is not a terminal or the selection is empty. Endpoints are ordered
// by row and then column, rows are joined by newlines, and trailing whitespace is trimmed from
// each row.
std::optional<std::string> Tree::terminal_selected_text(NodeId node) const {
    const Node* record = get(node);
    const auto* kind = record ? std::get_if<TerminalKind>(&record->kind) : nullptr;
    if (!kind) return std::nullopt;
    const TerminalState& terminal = kind->terminal;
    if (!terminal.selection_anchor || !terminal.selection_head) return std::nullopt;
    GridPoint first = *terminal.selection_anchor, last = *terminal.selection_head;
    if (first == last) return std::nullopt;
    // An anchor at (2,5) with the head at (0,3) is swapped, so row 0 is copied from column 3 and
    // row 2 up to column 4.
    if (std::pair(last.row, last.col) < std::pair(first.row, first.col)) std::swap(first, last);

    std::string text;
    for (size_t row = first.row; row <= last.row && row < terminal.rows; ++row) {
        if (row != first.row) text += '\n';
        const size_t from = row == first.row ? first.col : 0;
        // The last row stops before last.col, so the cell under the later endpoint is not copied.
        const size_t to = std::min<size_t>(row == last.row ? last.col : terminal.cols, terminal.cols);
        size_t end = to;
        const TerminalCell* cells = &terminal.cells[row * terminal.cols];
        while (end > from && is_whitespace(cells[end - 1].ch)) --end;
        for (size_t col = from; col < end; ++col) utf8::append(text, cells[col].ch);
    }
    return text;
}

}  // namespace zal::core
