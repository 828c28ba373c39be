// NodeId: a generational index into a Tree's arena, the key of every per-node table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zal::core {

struct alignas(8) NodeId {
    uint32_t slot = 0;
    uint32_t version = 0;  // odd while the slot holds a node; 0 means "no node"

    static constexpr NodeId none() { return {}; }
    constexpr bool is_none() const { return version == 0; }
    constexpr uint64_t bits() const { return (uint64_t(version) << 32) | slot; }
    bool operator==(const NodeId&) const = default;
};

}  // namespace zal::core

template <>
struct std::hash<zal::core::NodeId> {
    size_t operator()(const zal::core::NodeId& id) const noexcept {
        // Mix the halves so ids of one slot across versions spread over buckets.
        uint64_t x = id.bits() * 0x9E3779B97F4A7C15ull;
        return size_t(x ^ (x >> 32));
    }
};
