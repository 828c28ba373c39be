// NodeKind: the tag of a node's kind plus the kind's own state, one alternative per kind.
#pragma once

#include <string_view>
#include <variant>

namespace zal::core {

// Kind states grow with the kind-specific property vocabulary; a kind without state of its
// own (box, container) stays empty.
struct BoxKind {};
struct ContainerKind {};
struct TextKind {};
struct TextInputKind {};
struct ImageKind {};
struct PathKind {};
struct CanvasKind {};
struct ScrollViewKind {};
struct VirtualListKind {};
struct TerminalKind {};

using NodeKind = std::variant<BoxKind, ContainerKind, TextKind, TextInputKind, ImageKind, PathKind,
                              CanvasKind, ScrollViewKind, VirtualListKind, TerminalKind>;

// The name `get("kind")` returns.
std::string_view kind_name(const NodeKind& kind);

}  // namespace zal::core
