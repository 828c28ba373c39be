/*
 * Routes window input to terminal nodes. offer_to_focused_terminal turns an event into bytes for
 * the focused terminal's program: input bytes first, then control bytes. after_dispatch copies the
 * focused selection to the clipboard or scrolls the history of the terminal under the wheel.
 * Sessions are found by node in the window's terminal sessions, so a terminal node without one
 * takes no input.
 */
#include "engine_py/terminal/terminal_input.h"

#include <cmath>
#include <limits>

#include "engine_core/terminal/input_bytes.h"
#include "engine_platform/clipboard.h"

namespace zal::py::terminal_input {

namespace input = core::input;
using core::NodeId;

namespace {

bool is_terminal(const core::Tree& tree, NodeId node) {
    const core::Node* record = tree.get(node);
    return record && std::holds_alternative<core::TerminalKind>(record->kind);
}

std::optional<NodeId> focused_terminal(const WindowState& window) {
    auto tree = window.shared.tree.borrow();
    if (tree->focused && is_terminal(*tree, *tree->focused)) return tree->focused;
    return std::nullopt;
}

void copy_selection(WindowState& window) {
    const std::optional<NodeId> terminal = focused_terminal(window);
    if (!terminal) return;
    const std::optional<std::string> text = window.shared.tree.borrow()->terminal_selected_text(*terminal);
    // A failed write is logged by the clipboard.
    if (text) platform::clipboard::write(*text);
}

// Wheel lines, rounded; pixels count 20 to the line. Far out-of-range deltas saturate.
int64_t wheel_lines(const input::Wheel& wheel) {
    // std::round rounds halves away from zero, so 2.5 lines scroll 3 and -2.5 scroll -3. NaN is
    // tested first because clamp would pass it through to the int64_t cast. 9e18 lies below the
    // int64_t maximum, so the cast stays in range.
    const double lines = std::round(wheel.unit == input::WheelUnit::pixels ? wheel.delta_y / input::pixels_per_line
                                                                          : wheel.delta_y);
    constexpr double limit = 9.0e18;
    if (std::isnan(lines)) return 0;
    return int64_t(std::clamp(lines, -limit, limit));
}

void scroll_history(WindowState& window, const input::Wheel& wheel) {
    // The tree is borrowed mutably for the whole step because scroll_by writes the new view back
    // into the node.
    auto tree = window.shared.tree.borrow_mut();
    const std::optional<NodeId> hit = tree->hit_test_input(window.root, {wheel.x, wheel.y});
    if (!hit || !is_terminal(*tree, *hit)) return;
    if (terminal::TerminalSession* session = window.terminals.find(*hit)) session->scroll_by(*tree, *hit, wheel_lines(wheel));
}

}  // namespace

bool offer_to_focused_terminal(WindowState& window, const input::InputEvent& event) {
    const std::optional<NodeId> terminal = focused_terminal(window);
    terminal::TerminalSession* session = terminal ? window.terminals.find(*terminal) : nullptr;
    if (!session) return false;
    // Only keys ask the screen for its cursor-key mode.
    const bool application_keys = std::holds_alternative<input::KeyPressed>(event) && session->application_cursor_keys();
    std::optional<std::string> bytes = core::terminal::input_bytes_for(event, application_keys);
    if (!bytes) bytes = core::terminal::control_bytes_for(event);
    if (!bytes) return false;
    session->write(*bytes);
    return true;
}

void after_dispatch(WindowState& window, const input::InputEvent& event) {
    if (std::holds_alternative<input::CopyTerminalSelection>(event)) copy_selection(window);
    if (const auto* wheel = std::get_if<input::Wheel>(&event)) scroll_history(window, *wheel);
}

}  // namespace zal::py::terminal_input
