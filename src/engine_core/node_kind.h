// NodeKind: the tag of a node's kind plus the kind's own state, one alternative per kind.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine_core/kinds/image_state.h"
#include "engine_core/kinds/path_state.h"
#include "engine_core/kinds/scroll_state.h"
#include "engine_core/kinds/terminal_state.h"
#include "engine_core/kinds/text_state.h"

namespace zal::core {

struct BoxKind {};
struct ContainerKind {};
// Draw commands and the custom hit shape join this record with the canvas painter.
struct CanvasKind {};

using NodeKind = std::variant<BoxKind, ContainerKind, TextKind, TextInputKind, ImageKind, PathKind,
                              CanvasKind, ScrollViewKind, VirtualListKind, TerminalKind>;

// The name `get("kind")` returns.
std::string_view kind_name(const NodeKind& kind);

// The position of kind `K` among the alternatives, for kind sets kept as bit masks.
template <typename K, size_t I = 0>
constexpr size_t kind_index() {
    if constexpr (std::is_same_v<K, std::variant_alternative_t<I, NodeKind>>) {
        return I;
    } else {
        return kind_index<K, I + 1>();
    }
}

}  // namespace zal::core
