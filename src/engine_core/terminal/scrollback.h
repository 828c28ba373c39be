// The history a terminal's screen scrolls into: a ring of the lines libvterm pushes off the
// top of the primary screen, bounded by the session's scrollback capacity.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <vterm.h>

namespace zal::core::terminal {

class Scrollback {
public:
    explicit Scrollback(std::size_t capacity) : capacity_(capacity) {}

    // Stores a line as the newest, dropping the oldest when full. Trailing blank cells are
    // not kept: a short line costs little however wide the screen is.
    void push(std::span<const VTermScreenCell> line);
    // Moves the newest line into `cells`, padding it with `blank`; false when there is none.
    bool pop_into(std::span<VTermScreenCell> cells, const VTermScreenCell& blank);

    std::size_t size() const { return count_; }
    // A stored line, 0 being the oldest; it may be shorter than the screen.
    std::span<const VTermScreenCell> line(std::size_t from_oldest) const {
        return lines_[(start_ + from_oldest) % lines_.size()];
    }

private:
    std::size_t capacity_;
    // Grows to `capacity_` lines, then reused in place; the oldest line is at `start_`.
    std::vector<std::vector<VTermScreenCell>> lines_;
    std::size_t start_ = 0;
    std::size_t count_ = 0;
};

}  // namespace zal::core::terminal
