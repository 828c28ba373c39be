// The table entry each kind-specific property contributes: the kinds that take it, its
// parser and its reader. The per-kind files fill it; kind.cpp dispatches on it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include <nanobind/nanobind.h>

#include "engine_core/support/log.h"
#include "engine_core/node.h"
#include "engine_py/props/node_props.h"

namespace zal::py::node_props {

// One keyword of a batch being validated.
struct KindInput {
    std::string_view name;
    nanobind::handle value;
    const core::Node& node;
    const nanobind::dict& props;  // the whole batch, for checks across properties
};

using KindParse = void (*)(const KindInput& input, Changes& out);
using KindRead = nanobind::object (*)(const core::Node& node);

struct KindProperty {
    std::string_view name;
    uint32_t kinds;  // a bit per NodeKind alternative
    std::string_view kinds_phrase;  // "a text or text_input", as in "applies only to {} node"
    KindParse parse;
    KindRead read;
};

template <typename... Kinds>
constexpr uint32_t kinds_of() {
    return ((uint32_t(1) << core::kind_index<Kinds>()) | ...);
}

// The state of kind `K`; the parser checked the kind, so another one is a broken invariant.
template <typename K>
K& state_of(core::Node& node) {
    K* state = std::get_if<K>(&node.kind);
    if (!state) core::log::internal_fault("kind edit applied to a node of another kind");
    return *state;
}

template <typename K>
const K& state_of(const core::Node& node) {
    return state_of<K>(const_cast<core::Node&>(node));
}

template <typename Apply>
void push_kind_edit(Changes& out, Apply&& apply) {
    out.push_back(KindEdit{std::forward<Apply>(apply)});
}

std::span<const KindProperty> text_properties();
std::span<const KindProperty> image_properties();
std::span<const KindProperty> scroll_properties();
std::span<const KindProperty> terminal_properties();
std::span<const KindProperty> path_properties();

// `selection` belongs to two kinds with different values.
void parse_text_selection(const KindInput& input, Changes& out);
nanobind::object read_text_selection(const core::Node& node);
void parse_terminal_selection(const KindInput& input, Changes& out);
nanobind::object read_terminal_selection(const core::Node& node);

}  // namespace zal::py::node_props
