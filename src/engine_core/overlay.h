// Metadata of a shown layer (popup, menu, dialog) on a window's root, and where an anchored
// layer goes so that it fits in the window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine_core/geometry/rect.h"
#include "engine_core/node_id.h"

namespace zal::core {

enum class Placement : uint8_t { below, above, start, end };

// The placement words in code order.
inline constexpr std::array<std::string_view, 4> placement_names = {"below", "above", "start", "end"};
std::optional<Placement> placement_from_name(std::string_view name);
std::string_view placement_name(Placement placement);

struct OverlayMeta {
    std::optional<NodeId> anchor;
    std::optional<NodeId> focus_return;
    Placement placement = Placement::below;
    std::optional<Placement> resolved_placement;
    bool modal = false;
    bool dismissible = true;
};

struct LayerSpot {
    geometry::Point at;  // the layer's top-left in window space
    Placement side;      // the side of the anchor it went to
};

// Places a layer of the given size against the anchor's window box: on the requested side when
// it has the room, else on the roomier side of the pair (a tie keeps the request), aligned with
// the anchor's start, then shifted into the window with its top-left edge winning.
LayerSpot place_layer(const geometry::Rect& anchor, double layer_width, double layer_height, double window_width,
                      double window_height, Placement requested);

}  // namespace zal::core
