/*
 * Keeps a bounded ring of lines that have scrolled off the screen. push trims each line's trailing
 * blank cells and stores it in the slot after the newest one. It grows lines_ until it reaches
 * capacity, then overwrites the oldest line at start_. pop_into takes back only the newest line,
 * so pushes and pops act as a stack at the newest end. The oldest end moves forward only when the
 * ring is full.
 */
#include "engine_core/terminal/scrollback.h"

#include <algorithm>

namespace zal::core::terminal {

namespace {

// A cell counts as blank only when it has no character, the default background, and neither
// reverse nor underline, because those two attributes show even on an empty cell.
bool is_blank(const VTermScreenCell& cell) {
    return cell.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.reverse &&
           !cell.attrs.underline;
}

}  // namespace

void Scrollback::push(std::span<const VTermScreenCell> line) {
    // With zero capacity nothing is stored, which also keeps the modulo operations from dividing
    // by an empty lines_.
    if (capacity_ == 0) return;
    std::size_t kept = line.size();
    while (kept > 0 && is_blank(line[kept - 1])) --kept;
    std::vector<VTermScreenCell>* slot;
    // After pops, count_ is below lines_.size() and the slot just past the newest is reused; for
    // example, size 5, start_ 3 and count_ 2 give slot (3+2)%5 = 0.
    if (count_ < lines_.size()) {
        // Room left by popped lines.
        slot = &lines_[(start_ + count_) % lines_.size()];
        ++count_;
    } else if (lines_.size() < capacity_) {
        // Still growing, so the ring has not wrapped and the oldest line is the first.
        slot = &lines_.emplace_back();
        ++count_;
    } else {
        // When the ring is full, the oldest line's storage becomes the newest line and start_
        // advances, so count_ stays at capacity.
        slot = &lines_[start_];
        start_ = (start_ + 1) % lines_.size();
    }
    // Only the first kept cells are stored, so a fully blank line is stored as an empty vector.
    slot->assign(line.begin(), line.begin() + std::ptrdiff_t(kept));
}

bool Scrollback::pop_into(std::span<VTermScreenCell> cells, const VTermScreenCell& blank) {
    if (count_ == 0) return false;
    // The newest line sits count_-1 slots past start_, wrapped around the ring.
    const std::vector<VTermScreenCell>& newest = lines_[(start_ + count_ - 1) % lines_.size()];
    const std::size_t copied = std::min(newest.size(), cells.size());
    std::copy_n(newest.begin(), copied, cells.begin());
    // Cells past the stored line are filled with blank, which covers the whole span when the
    // stored line is empty; a span narrower than the line truncates it.
    std::fill(cells.begin() + std::ptrdiff_t(copied), cells.end(), blank);
    // Only count_ drops; the slot keeps its cells until a later push reassigns them.
    --count_;
    return true;
}

}  // namespace zal::core::terminal
