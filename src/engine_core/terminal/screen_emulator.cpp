/*
 * Wraps libvterm behind Impl, which owns the VTerm and is the user data of its output and screen
 * callbacks. Program output fed to process() updates the screen and the cursor-visible and
 * alternate-screen flags. When a history capacity is given, lines scrolled off the top are pushed
 * into the Scrollback and popped back on request. Replies libvterm generates go to the ReplySink,
 * except while application_cursor_keys() captures a probe. read_visible() stacks scrolled-back
 * history lines above the live screen, shifted down by the same count, into one row-major grid.
 */
#include "engine_core/terminal/screen_emulator.h"

#include <algorithm>
#include <string>

#include <vterm.h>

#include "engine_core/terminal/scrollback.h"

namespace zal::core::terminal {

namespace {

// Zero marks an empty cell; surrogates and values past U+10FFFF are also rejected. Such cells keep
// TerminalCell's default character.
bool is_scalar_value(uint32_t ch) { return ch != 0 && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF); }

// The default flag wins over indexed or RGB, as in `blank`, whose default flags are ORed onto a
// concrete colour type. RGB colours come out opaque.
TerminalColor color_of(const VTermColor& color, bool is_default) {
    if (is_default) return TerminalDefaultColor{};
    if (VTERM_COLOR_IS_INDEXED(&color)) return TerminalIndexedColor{color.indexed.idx};
    return Color::from_bytes(color.rgb.red, color.rgb.green, color.rgb.blue, 255);
}

// Empty cells and the right half of a wide character read as a space.
TerminalCell to_terminal_cell(const VTermScreenCell& cell) {
    TerminalCell out;
    if (is_scalar_value(cell.chars[0])) out.ch = char32_t(cell.chars[0]);
    out.foreground = color_of(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
    out.background = color_of(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
    out.bold = cell.attrs.bold;
    out.italic = cell.attrs.italic;
    out.underline = cell.attrs.underline != VTERM_UNDERLINE_OFF;
    out.inverse = cell.attrs.reverse;
    return out;
}

}  // namespace

struct ScreenEmulator::Impl {
    Impl(uint16_t rows, uint16_t cols, std::size_t scrollback_capacity, ReplySink sink)
        : history(scrollback_capacity), replies(std::move(sink)) {
        // Zero rows or columns still make a 1x1 screen, so cursor()'s clamp range is never empty.
        vt = vterm_new(std::max<int>(rows, 1), std::max<int>(cols, 1));
        vterm_set_utf8(vt, 1);
        // Impl itself is the user data of every callback, so it has to stay at one address, which
        // the unique_ptr in ScreenEmulator provides.
        vterm_output_set_callback(vt, &Impl::on_output, this);
        screen = vterm_obtain_screen(vt);
        state = vterm_obtain_state(vt);
        // Callbacks first: the reset announces the initial properties through them.
        vterm_screen_set_callbacks(screen, scrollback_capacity ? &with_history : &without_history, this);
        vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCROLL);
        // With the alternate screen enabled, its switches arrive as VTERM_PROP_ALTSCREEN, which
        // `alternate` tracks.
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
        VTermColor default_fg, default_bg;
        vterm_state_get_default_colors(state, &default_fg, &default_bg);
        // `blank` is a one-column cell in the default colours, flagged as defaults so
        // to_terminal_cell maps it to TerminalDefaultColor. on_popline hands it to the history.
        blank.width = 1;
        blank.fg = default_fg;
        blank.bg = default_bg;
        blank.fg.type |= VTERM_COLOR_DEFAULT_FG;
        blank.bg.type |= VTERM_COLOR_DEFAULT_BG;
    }
    ~Impl() { vterm_free(vt); }

    static void on_output(const char* bytes, std::size_t length, void* user) {
        auto* self = static_cast<Impl*>(user);
        // While a probe captures, output goes only to `captured`. Without a sink, output outside a
        // probe is dropped.
        if (self->capturing) {
            self->captured.append(bytes, length);
        } else if (self->replies) {
            self->replies({bytes, length});
        }
    }
    static int on_settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
        if (prop == VTERM_PROP_ALTSCREEN) self->alternate = value->boolean;
        return 1;
    }
    static int on_pushline(int cols, const VTermScreenCell* cells, void* user) {
        // A negative column count becomes an empty line.
        static_cast<Impl*>(user)->history.push({cells, std::size_t(std::max(cols, 0))});
        return 1;
    }
    static int on_popline(int cols, VTermScreenCell* cells, void* user) {
        auto* self = static_cast<Impl*>(user);
        // Returns 1 only when pop_into reports that it filled the row from history.
        return self->history.pop_into({cells, std::size_t(std::max(cols, 0))}, self->blank) ? 1 : 0;
    }
    // Without a history libvterm need not convert every line that scrolls away.
    static constexpr VTermScreenCallbacks callbacks(bool with_history) {
        VTermScreenCallbacks table{};
        table.settermprop = &Impl::on_settermprop;
        if (with_history) {
            table.sb_pushline = &Impl::on_pushline;
            table.sb_popline = &Impl::on_popline;
        }
        return table;
    }
    static const VTermScreenCallbacks with_history, without_history;

    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    Scrollback history;
    std::size_t offset = 0;
    bool cursor_visible = true;
    bool alternate = false;
    ReplySink replies;
    // Key probes answer into `captured` instead of the program.
    bool capturing = false;
    std::string captured;
    VTermScreenCell blank{};
};

// Built once at static initialisation; the constructor picks one by whether any history is kept.
const VTermScreenCallbacks ScreenEmulator::Impl::with_history = callbacks(true);
const VTermScreenCallbacks ScreenEmulator::Impl::without_history = callbacks(false);

ScreenEmulator::ScreenEmulator(uint16_t rows, uint16_t cols, std::size_t scrollback_capacity, ReplySink replies)
    : impl_(std::make_unique<Impl>(rows, cols, scrollback_capacity, std::move(replies))) {}

ScreenEmulator::~ScreenEmulator() = default;

void ScreenEmulator::process(std::string_view bytes) {
    if (bytes.empty()) return;
    vterm_input_write(impl_->vt, bytes.data(), bytes.size());
    vterm_screen_flush_damage(impl_->screen);
}

void ScreenEmulator::resize(uint16_t rows, uint16_t cols) {
    vterm_set_size(impl_->vt, std::max<int>(rows, 1), std::max<int>(cols, 1));
    vterm_screen_flush_damage(impl_->screen);
}

uint16_t ScreenEmulator::rows() const {
    int rows = 0, cols = 0;
    vterm_get_size(impl_->vt, &rows, &cols);
    return uint16_t(rows);
}

uint16_t ScreenEmulator::cols() const {
    int rows = 0, cols = 0;
    vterm_get_size(impl_->vt, &rows, &cols);
    return uint16_t(cols);
}

GridPoint ScreenEmulator::cursor() const {
    VTermPos position;
    vterm_state_get_cursorpos(impl_->state, &position);
    // Clamped so the point always lies on the current rows x cols grid.
    return {uint16_t(std::clamp(position.row, 0, int(rows()) - 1)),
            uint16_t(std::clamp(position.col, 0, int(cols()) - 1))};
}

bool ScreenEmulator::cursor_hidden() const { return !impl_->cursor_visible; }

bool ScreenEmulator::alternate_screen() const { return impl_->alternate; }

// Not const: the probe sends an up-arrow keypress through libvterm and toggles the capture flag
// around it.
bool ScreenEmulator::application_cursor_keys() {
    // libvterm keeps the mode to itself; its own encoding of the up arrow tells it.
    impl_->captured.clear();
    impl_->capturing = true;
    vterm_keyboard_key(impl_->vt, VTERM_KEY_UP, VTERM_MOD_NONE);
    impl_->capturing = false;
    // Anything but the normal-mode ESC [ A counts as application mode.
    return impl_->captured != "\x1b[A";
}

// Zero on the alternate screen, which hides history entirely.
std::size_t ScreenEmulator::history_available() const { return impl_->alternate ? 0 : impl_->history.size(); }

// `offset` is clamped again on every read. While the alternate screen is up it reads as 0, and a
// value stored earlier comes back when the normal screen returns.
std::size_t ScreenEmulator::scrollback_offset() const { return std::min(impl_->offset, history_available()); }

void ScreenEmulator::set_scrollback_offset(std::size_t lines) { impl_->offset = std::min(lines, history_available()); }

void ScreenEmulator::read_visible(std::vector<TerminalCell>& out) const {
    const std::size_t rows = this->rows(), cols = this->cols();
    // Only as many history lines as the screen has rows can be shown.
    const std::size_t scrolled = std::min(scrollback_offset(), rows);
    out.resize(rows * cols);
    const Scrollback& history = impl_->history;
    for (std::size_t row = 0; row < rows; ++row) {
        TerminalCell* cells = &out[row * cols];
        if (row < scrolled) {
            const auto line = history.line(history.size() - scrollback_offset() + row);
            for (std::size_t col = 0; col < cols; ++col) {
                // History lines narrower than the screen are padded with default cells.
                cells[col] = col < line.size() ? to_terminal_cell(line[col]) : TerminalCell{};
            }
            continue;
        }
        VTermScreenCell cell;
        for (std::size_t col = 0; col < cols; ++col) {
            const VTermPos position{int(row - scrolled), int(col)};
            // A cell libvterm does not return reads as a default TerminalCell.
            cells[col] = vterm_screen_get_cell(impl_->screen, position, &cell) ? to_terminal_cell(cell) : TerminalCell{};
        }
    }
}

}  // namespace zal::core::terminal
