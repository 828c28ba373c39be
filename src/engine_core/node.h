// The node record and the paint, accessibility and cursor data every node carries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine_core/animation/animation.h"
#include "engine_core/support/color.h"
#include "engine_core/geometry/affine.h"
#include "engine_core/layout/node_data.h"
#include "engine_core/layout/style.h"
#include "engine_core/node_id.h"
#include "engine_core/node_kind.h"

namespace zal::core {

struct CornerRadii {
    double top_left = 0.0, top_right = 0.0, bottom_right = 0.0, bottom_left = 0.0;
    bool operator==(const CornerRadii&) const = default;
};

struct Shadow {
    Color color;
    double offset_x = 0.0, offset_y = 0.0, blur = 0.0, spread = 0.0;
    bool operator==(const Shadow&) const = default;
};

using Shadows = std::vector<Shadow>;

enum class Cursor : uint8_t {
    default_, pointer, text, grab, grabbing, move, not_allowed, wait, progress, crosshair, help,
    col_resize, row_resize, ew_resize, ns_resize, nesw_resize, nwse_resize, copy, cell,
    context_menu, zoom_in, zoom_out, all_scroll
};

std::optional<Cursor> cursor_from_name(std::string_view name);
std::string_view cursor_name(Cursor cursor);
// Every cursor name in enumeration order.
const std::array<std::string_view, 23>& cursor_names();

enum class WindowRegion : uint8_t { drag, none };

enum class LiveRegion : uint8_t { off, polite, assertive };

// The accessibility actions a node can offer, in the adapter's order.
enum class AccessAction : uint8_t {
    click, focus, blur, collapse, expand, decrement, increment, scroll_into_view, set_value
};

struct AccessNodeData {
    std::optional<double> value_min, value_max, value_step;
    std::optional<uint32_t> level;
    std::vector<uint8_t> actions;
    std::optional<std::string> label;
    std::optional<std::string> description;
    std::variant<std::monostate, double, std::string> value;
    int32_t tab_index = 0;
    bool disabled = false;
    bool a11y_hidden = false;
    std::optional<bool> checked, selected, expanded;
    std::optional<bool> focusable;  // unset: focusable exactly when `actions` is non-empty
    std::optional<LiveRegion> live;
    uint8_t role = 0;  // 0 = no role

    bool is_focusable() const { return focusable.value_or(!actions.empty()); }
};

struct PaintProperties {
    Animated<Color> fill;
    Animated<double> corner_radius{0.0};
    Animated<double> opacity{1.0};
    Animated<Color> stroke_color;
    Animated<double> stroke_width{0.0};
    Animated<Shadows> shadows;
    Animated<double> translate_x{0.0};
    Animated<double> translate_y{0.0};
    Animated<double> scale{1.0};
    Animated<double> rotation_deg{0.0};
    std::optional<Animated<CornerRadii>> corner_radii;
    bool clip_children = false;

    // The node's own transform for a laid-out box of `width` x `height`: translation,
    // then rotation and uniform scale about the box centre.
    geometry::Affine local_transform(double width, double height) const;
    // Advances every animated field to `now`, appending finished completions in field order.
    TickOutcome tick(Instant now, std::vector<CompletionHandle>& completions);
};

struct Node {
    AccessNodeData access;
    PaintProperties paint;
    NodeKind kind;
    std::vector<NodeId> children;  // content children first, then shown layers (root only)
    layout::LayoutStyle layout_style;
    layout::LayoutNodeData layout;  // the layout engine's cache and computed boxes
    NodeId id;
    std::optional<NodeId> parent;
    bool collectible = false;  // a detached root freed once no handle names its subtree
    int32_t z_index = 0;
    bool visible = true;
    bool hit_testable = true;
    std::optional<WindowRegion> window_region;
    std::optional<Cursor> cursor;
};

}  // namespace zal::core
