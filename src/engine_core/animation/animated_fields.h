// Every animated value a node record holds, in the order a tick visits them: the paint
// fields, then the kind's own (path trims, a text field's colour, a scroll view's offset).
#pragma once

#include <variant>

#include "engine_core/node.h"

namespace zal::core {

// `Paint` is PaintProperties or const PaintProperties; `visit` takes any Animated<T>.
template <typename Paint, typename Visit>
void for_each_animated_paint(Paint& paint, Visit&& visit) {
    visit(paint.fill);
    visit(paint.corner_radius);
    visit(paint.opacity);
    visit(paint.stroke_color);
    visit(paint.stroke_width);
    if (paint.corner_radii) visit(*paint.corner_radii);
    visit(paint.shadows);
    visit(paint.translate_x);
    visit(paint.translate_y);
    visit(paint.scale);
    visit(paint.rotation_deg);
}

template <typename Path, typename Visit>
void for_each_animated_path(Path& path, Visit&& visit) {
    visit(path.trim_start);
    visit(path.trim_end);
}

// `NodeRecord` is Node or const Node.
template <typename NodeRecord, typename Visit>
void for_each_animated(NodeRecord& node, Visit&& visit) {
    for_each_animated_paint(node.paint, visit);
    if (auto* path = std::get_if<PathKind>(&node.kind)) {
        for_each_animated_path(path->path, visit);
    } else if (auto* input = std::get_if<TextInputKind>(&node.kind)) {
        visit(input->field.text_color);
    } else if (auto* scroll = std::get_if<ScrollViewKind>(&node.kind)) {
        visit(scroll->scroll.offset);
    }
}

}  // namespace zal::core
