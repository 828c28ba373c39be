// Scrolling of scroll views and virtual lists by wheel and scrollbar thumb. Their scroll
// state comes with the scrolling behaviour; until a node carries it, nothing scrolls.
#include "engine_core/tree/tree.h"

namespace zal::core {

bool Tree::scroll_by_wheel(NodeId, double, double) { return false; }

bool Tree::grab_scrollbar_thumb(NodeId, geometry::Point) { return false; }

void Tree::drag_scrollbar_thumb(geometry::Point) {}

void Tree::end_scrollbar_thumb_drag() { thumb_drag.reset(); }

bool Tree::place_virtual_list_rows() { return false; }

}  // namespace zal::core
