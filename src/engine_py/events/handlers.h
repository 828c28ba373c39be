// The window's stored Python callables: node listeners and node callbacks keyed by
// (NodeId, HandlerKey), window-event listeners, and animation completion callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include <nanobind/nanobind.h>

#include "engine_core/node_id.h"

namespace zal::py {

// A node event index, or one of the keys reserved for a node's stored callbacks.
struct HandlerKey {
    uint8_t value = 0;

    static constexpr HandlerKey draw() { return {253}; }
    static constexpr HandlerKey materialize() { return {254}; }
    static constexpr HandlerKey size_hint() { return {255}; }
    bool operator==(const HandlerKey&) const = default;
};

struct StoredCallback {
    nanobind::object callable;
    bool wants_event = false;  // the listener takes the Event argument
};

struct NodeHandlerKey {
    core::NodeId node;
    HandlerKey key;
    bool operator==(const NodeHandlerKey&) const = default;
};

struct NodeHandlerKeyHash {
    size_t operator()(const NodeHandlerKey& k) const noexcept {
        return std::hash<core::NodeId>{}(k.node) ^ (size_t(k.key.value) << 1);
    }
};

using Handlers = std::unordered_map<NodeHandlerKey, StoredCallback, NodeHandlerKeyHash>;
using WindowListeners = std::unordered_map<uint8_t, StoredCallback>;
// The `on_complete` callables of running animations, by the completion handle their
// animation carries. Handles count up from 0 and are never reused.
struct CompletionRegistry {
    uint64_t next = 0;
    std::unordered_map<uint64_t, nanobind::object> callbacks;

    uint64_t add(nanobind::object callable) {
        const uint64_t handle = next++;
        callbacks.emplace(handle, std::move(callable));
        return handle;
    }
};

}  // namespace zal::py
