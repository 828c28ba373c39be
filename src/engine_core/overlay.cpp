// The placement rule of anchored layers and the placement vocabulary.
#include "engine_core/overlay.h"

#include <algorithm>

namespace zal::core {

// Linear scan of placement_names; the index of the match converts straight to Placement, so the
// array must list the words in enumerator order. An unknown word gives nullopt.
std::optional<Placement> placement_from_name(std::string_view name) {
    for (size_t i = 0; i < placement_names.size(); ++i) {
        if (placement_names[i] == name) return Placement(i);
    }
    return std::nullopt;
}

std::string_view placement_name(Placement placement) { return placement_names[size_t(placement)]; }

namespace {

// Pairs below with above and start with end; a value outside the four comes back unchanged.
Placement opposite(Placement side) {
    switch (side) {
        case Placement::below: return Placement::above;
        case Placement::above: return Placement::below;
        case Placement::start: return Placement::end;
        case Placement::end: return Placement::start;
    }
    return side;
}

}  // namespace

LayerSpot place_layer(const geometry::Rect& anchor, double layer_width, double layer_height, double window_width,
                      double window_height, Placement requested) {
    // Free space between the anchor and the window edge on each side. It is negative when the
    // anchor pokes out past that edge.
    const auto room = [&](Placement side) {
        switch (side) {
            case Placement::below: return window_height - anchor.y1;
            case Placement::above: return anchor.y0;
            case Placement::start: return anchor.x0;
            case Placement::end: return window_width - anchor.x1;
        }
        return 0.0;
    };
    const bool vertical = requested == Placement::below || requested == Placement::above;
    const double needed = vertical ? layer_height : layer_width;
    Placement side = requested;
    // Flips only when the request lacks room and the opposite side has strictly more, even if that
    // is still too little. Example: window 600 tall, anchor y 500..540, layer 100 tall, below
    // requested. Room below is 60 < 100 and room above is 500, so the layer goes above at y 400.
    if (room(requested) < needed && room(opposite(requested)) > room(requested)) side = opposite(requested);

    geometry::Point at{anchor.x0, anchor.y0};
    switch (side) {
        case Placement::below: at.y = anchor.y1; break;
        case Placement::above: at.y = anchor.y0 - layer_height; break;
        case Placement::start: at.x = anchor.x0 - layer_width; break;
        case Placement::end: at.x = anchor.x1; break;
    }
    // max after min: a layer larger than the window keeps its top-left edge inside.
    at.x = std::max(std::min(at.x, window_width - layer_width), 0.0);
    at.y = std::max(std::min(at.y, window_height - layer_height), 0.0);
    return {at, side};
}

}  // namespace zal::core
