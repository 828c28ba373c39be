// The terminal properties: grid size, palette (partial updates) and the cell selection.
#include <array>
#include <string>

#include "engine_py/props/kind_table.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

using namespace values;
using core::Node;
using core::TerminalKind;

// Exposes the terminal node's cols, rows and palette as a table of KindProperty entries. Each
// entry pairs a parser with a reader. The parser validates a Python value and appends a deferred
// KindEdit to Changes. The reader turns the node's TerminalState back into Python objects. Parsers
// only read the node, and all writes happen later inside the edit lambdas. The selection is parsed
// outside the table: its coordinates are checked against the grid the same batch will leave, and
// its edit is marked late so it runs after any resize.
constexpr uint32_t terminal_only = kinds_of<TerminalKind>();
constexpr std::string_view terminal_phrase = "a terminal";
constexpr std::string_view grid_phrase = "an int from 1 to 1000";
constexpr int64_t max_grid_side = 1000;
constexpr std::string_view palette_phrase = "a dict with any of: ansi (16 colors), foreground, background, cursor, selection";

uint16_t read_grid_side(std::string_view name, nb::handle value) {
    // read_int_in is given the range 1 to max_grid_side, so the narrowing to uint16_t keeps the
    // full value.
    return uint16_t(read_int_in(name, value, 1, max_grid_side, grid_phrase));
}

// The grid side a batch leaves: its own valid value for `name`, else the current one.
uint16_t side_after_batch(const KindInput& in, const char* name, uint16_t current) {
    // PyDict_GetItemString returns a borrowed pointer, or null when the batch has no such key, and
    // null keeps the current side.
    PyObject* given = PyDict_GetItemString(in.props.ptr(), name);
    if (!given) return current;
    const auto side = to_int64(given, false);
    // Applies read_grid_side's range without failing. For example, rows=50 in the batch gives 50,
    // while rows=0 or a non-int falls back to the current side. The invalid entry is left for its
    // own property parser to reject.
    return side && *side >= 1 && *side <= max_grid_side ? uint16_t(*side) : current;
}

// Cols picks which side the property drives, so one template yields both the cols and rows
// entries.
template <bool Cols>
constexpr KindProperty grid_side(std::string_view name) {
    return {name, terminal_only, terminal_phrase,
            [](const KindInput& in, Changes& out) {
                const uint16_t side = read_grid_side(in.name, in.value);
                KindEdit edit{[side](Node& n) {
                    core::TerminalState& terminal = state_of<TerminalKind>(n).terminal;
                    // The other side is read when the edit runs, not at parse time, so a batch
                    // that sets both cols and rows composes: the second resize sees the first
                    // one's result.
                    if (Cols) {
                        terminal.resize_grid(side, terminal.rows);
                    } else {
                        terminal.resize_grid(terminal.cols, side);
                    }
                }};
                // Marks this edit as one that changes the grid geometry, as font_size does for
                // terminals in the text properties.
                edit.refits_terminal = true;
                out.push_back(std::move(edit));
            },
            [](const Node& n) -> nb::object {
                const core::TerminalState& terminal = state_of<TerminalKind>(n).terminal;
                return nb::int_(Cols ? terminal.cols : terminal.rows);
            }};
}

// The entries a palette dict names; the others stay as they are.
struct PaletteUpdate {
    // Each member stays empty unless the dict named it, so the edit overwrites only the named
    // entries; ansi is all 16 colors or nothing.
    std::optional<std::array<core::Color, 16>> ansi;
    std::optional<core::Color> foreground, background, cursor, selection;
};

// Checks every key and color before the single edit is pushed. An empty dict still pushes an edit,
// and that edit changes nothing.
void parse_palette(const KindInput& in, Changes& out) {
    if (!PyDict_Check(in.value.ptr())) fail(in.name, palette_phrase);
    PaletteUpdate update;
    PyObject *key, *value;
    Py_ssize_t position = 0;
    while (PyDict_Next(in.value.ptr(), &position, &key, &value)) {
        const auto entry = to_str(key);
        // Keys must be str; any other key type gets the same message as an unknown key.
        if (!entry) fail(in.name, palette_phrase);
        if (*entry == "ansi") {
            const auto items = to_items(value);
            if (!items) fail(in.name, palette_phrase);
            // The length is checked on its own to give a more specific message than the general
            // palette phrase.
            if (items->size() != 16) fail(in.name, "a dict whose `ansi` has exactly 16 colors");
            std::array<core::Color, 16> ansi;
            for (size_t i = 0; i < 16; ++i) ansi[i] = read_color(in.name, (*items)[i]);
            update.ansi = ansi;
        } else if (*entry == "foreground") {
            update.foreground = read_color(in.name, value);
        } else if (*entry == "background") {
            update.background = read_color(in.name, value);
        } else if (*entry == "cursor") {
            update.cursor = read_color(in.name, value);
        } else if (*entry == "selection") {
            update.selection = read_color(in.name, value);
        } else {
            fail(in.name, palette_phrase);
        }
    }
    push_kind_edit(out, [update](Node& n) {
        core::TerminalPalette& palette = state_of<TerminalKind>(n).terminal.palette;
        if (update.ansi) palette.ansi = *update.ansi;
        if (update.foreground) palette.foreground = *update.foreground;
        if (update.background) palette.background = *update.background;
        if (update.cursor) palette.cursor = *update.cursor;
        if (update.selection) palette.selection = *update.selection;
    });
}

// Always returns all five keys, with ansi as a list of 16, in the shape parse_palette reads.
nb::object read_palette(const Node& n) {
    const core::TerminalPalette& palette = state_of<TerminalKind>(n).terminal.palette;
    nb::list ansi;
    for (const core::Color& color : palette.ansi) ansi.append(color_to_py(color));
    nb::dict dict;
    dict["ansi"] = ansi;
    dict["foreground"] = color_to_py(palette.foreground);
    dict["background"] = color_to_py(palette.background);
    dict["cursor"] = color_to_py(palette.cursor);
    dict["selection"] = color_to_py(palette.selection);
    return dict;
}

// The two grid_side instantiations differ only in Cols; palette uses the named functions above.
const KindProperty terminal_table[] = {
    grid_side<true>("cols"),
    grid_side<false>("rows"),
    {"palette", terminal_only, terminal_phrase, parse_palette, read_palette},
};

}  // namespace

// The table is a namespace-scope array, so the returned span stays valid for the whole program.
std::span<const KindProperty> terminal_properties() { return terminal_table; }

void parse_terminal_selection(const KindInput& in, Changes& out) {
    constexpr std::string_view selection_phrase =
        "None or a (start_row, start_col, end_row, end_col) tuple inside the grid";
    std::optional<std::pair<core::GridPoint, core::GridPoint>> selection;
    if (!in.value.is_none()) {
        // The shape is checked first, so a wrong-length tuple fails before any grid lookup.
        if (!PyTuple_Check(in.value.ptr()) || PyTuple_GET_SIZE(in.value.ptr()) != 4) fail(in.name, selection_phrase);
        const core::TerminalState& terminal = state_of<TerminalKind>(in.node).terminal;
        // Checked against the grid this batch leaves, since a resize in it keeps the selection.
        const int64_t rows = side_after_batch(in, "rows", terminal.rows);
        const int64_t cols = side_after_batch(in, "cols", terminal.cols);
        int64_t parts[4];
        for (Py_ssize_t i = 0; i < 4; ++i) {
            const auto part = to_int64(PyTuple_GET_ITEM(in.value.ptr(), i), false);
            // Even indices are rows and odd ones are columns, and each limit is exclusive. On a
            // 24x80 grid, (2, 5, 23, 79) passes, but (24, 0, 0, 0) fails. start is not required to
            // come before end.
            const int64_t limit = i % 2 == 0 ? rows : cols;
            if (!part || *part < 0 || *part >= limit) fail(in.name, selection_phrase);
            parts[i] = *part;
        }
        // Every part is below a limit of at most 1000, so uint16_t holds it. The first pair
        // becomes the anchor and the second the head.
        selection = {{uint16_t(parts[0]), uint16_t(parts[1])}, {uint16_t(parts[2]), uint16_t(parts[3])}};
    }
    // A None value gives an empty optional, which clears both ends.
    KindEdit edit{[selection](Node& n) {
        core::TerminalState& terminal = state_of<TerminalKind>(n).terminal;
        if (selection) {
            terminal.selection_anchor = selection->first;
            terminal.selection_head = selection->second;
        } else {
            terminal.selection_anchor.reset();
            terminal.selection_head.reset();
        }
    }};
    // After the batch's resize, which would otherwise clamp a selection meant for the new grid.
    edit.late = true;
    out.push_back(std::move(edit));
}

nb::object read_terminal_selection(const Node& n) {
    const core::TerminalState& terminal = state_of<TerminalKind>(n).terminal;
    // Returns None unless both ends are set. Otherwise the tuple has the same order that
    // parse_terminal_selection takes.
    if (!terminal.selection_anchor || !terminal.selection_head) return nb::none();
    const core::GridPoint anchor = *terminal.selection_anchor, head = *terminal.selection_head;
    return nb::make_tuple(anchor.row, anchor.col, head.row, head.col);
}

}  // namespace zal::py::node_props
