// Metadata of a shown layer (popup, menu, dialog) on a window's root.
#pragma once

#include <cstdint>
#include <optional>

#include "engine_core/node_id.h"

namespace zal::core {

enum class Placement : uint8_t { below, above, start, end };

struct OverlayMeta {
    std::optional<NodeId> anchor;
    std::optional<NodeId> focus_return;
    Placement placement = Placement::below;
    std::optional<Placement> resolved_placement;
    bool modal = false;
    bool dismissible = true;
};

}  // namespace zal::core
