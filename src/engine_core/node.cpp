/*
 * Maps cursors to and from their names by position in one table, names each node kind by its
 * variant index, and builds a node's local paint transform from its animated translate, scale and
 * rotation. The cursor table and the node-kind names rely on enum and variant order matching their
 * lists.
 */
#include "engine_core/node.h"

#include <cmath>
#include <numbers>

namespace zal::core {

const std::array<std::string_view, 23>& cursor_names() {
    static constexpr std::array<std::string_view, 23> names = {
        "default",     "pointer",     "text",        "grab",         "grabbing",  "move",
        "not_allowed", "wait",        "progress",    "crosshair",    "help",      "col_resize",
        "row_resize",  "ew_resize",   "ns_resize",   "nesw_resize",  "nwse_resize", "copy",
        "cell",        "context_menu", "zoom_in",    "zoom_out",     "all_scroll"};
    return names;
}

std::optional<Cursor> cursor_from_name(std::string_view name) {
    const auto& names = cursor_names();
    for (size_t i = 0; i < names.size(); ++i) {
        // The index becomes the Cursor value, so enum order must match the table; matching is
        // exact and case-sensitive, and an unknown name falls through to nothing.
        if (names[i] == name) return Cursor(i);
    }
    return std::nullopt;
}

std::string_view cursor_name(Cursor cursor) { return cursor_names()[size_t(cursor)]; }

std::string_view kind_name(const NodeKind& kind) {
    static constexpr std::string_view names[] = {"box",   "container", "text",        "text_input",
                                                 "image", "path",      "canvas",      "scroll_view",
                                                 "virtual_list", "terminal"};
    // Adding a NodeKind alternative without a name fails to compile instead of indexing past the
    // array.
    static_assert(std::size(names) == std::variant_size_v<NodeKind>);
    return names[kind.index()];
}

geometry::Affine PaintProperties::local_transform(double width, double height) const {
    const double tx = translate_x.current(), ty = translate_y.current();
    const double s = scale.current();
    const double theta = rotation_deg.current() * std::numbers::pi / 180.0;
    // With no scale or rotation the matrix reduces to a pure translation, so the trigonometry is
    // skipped.
    if (s == 1.0 && theta == 0.0) return geometry::Affine::translate(tx, ty);
    const double sc = s * std::cos(theta), ss = s * std::sin(theta);
    const double cx = width / 2.0, cy = height / 2.0;
    // Scale and rotation pivot on the box center: the offsets make (cx, cy) map to (cx + tx, cy +
    // ty), e.g. width 100 gives cx 50, which stays at 50 plus tx.
    return {sc, ss, -ss, sc, tx + cx - cx * sc + cy * ss, ty + cy - cy * sc - cx * ss};
}

}  // namespace zal::core
