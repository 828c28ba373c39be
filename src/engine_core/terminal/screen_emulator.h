// The VT100/xterm screen behind a terminal node: libvterm's parser and screen, our
// scrollback history with a view that can be scrolled back into it, and the replies the
// screen sends to the program (device attributes, cursor reports).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine_core/kinds/terminal_state.h"

namespace zal::core::terminal {

class ScreenEmulator {
public:
    // Bytes the screen answers with, for the program's input.
    using ReplySink = std::function<void(std::string_view)>;

    ScreenEmulator(uint16_t rows, uint16_t cols, std::size_t scrollback_capacity, ReplySink replies);
    ~ScreenEmulator();
    ScreenEmulator(const ScreenEmulator&) = delete;
    ScreenEmulator& operator=(const ScreenEmulator&) = delete;

    // Parses program output; UTF-8 sequences may be split across calls.
    void process(std::string_view bytes);
    void resize(uint16_t rows, uint16_t cols);

    uint16_t rows() const;
    uint16_t cols() const;
    // The cursor on the live screen.
    GridPoint cursor() const;
    bool cursor_hidden() const;
    bool alternate_screen() const;
    // Whether the program asked for application cursor keys (DECCKM): arrows then send SS3.
    bool application_cursor_keys();

    // Lines of history the view can move into: none on the alternate screen.
    std::size_t history_available() const;
    // How many lines the view is scrolled back, at most `history_available()`.
    std::size_t scrollback_offset() const;
    void set_scrollback_offset(std::size_t lines);

    // The visible rows x cols cells, row-major: the newest scrolled-back history lines on
    // top, then the screen. `out` is resized, so a caller reusing it allocates nothing.
    void read_visible(std::vector<TerminalCell>& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zal::core::terminal
