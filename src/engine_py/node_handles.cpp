/*
 * Counts live Python handles per node in a per-thread map keyed by tree identity and node id bits,
 * so equal NodeIds in two windows are counted apart. An entry exists only while its count is above
 * zero. release erases the entry at zero and asks collect to free the node's collectible subtree,
 * sparing nodes that still have an entry. Collection is deferred to a per-thread queue whenever
 * the tree is borrowed, and reclaim replays that queue; reclaim runs at the start of each retain.
 * Freed ids then go to prune, which drops their stored callbacks.
 */
#include "engine_py/node_handles.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine_py/thread_bound.h"

namespace zal::py::node_handles {
namespace {

struct CountKey {
    const void* tree;
    uint64_t node;
    bool operator==(const CountKey&) const = default;
};

struct CountKeyHash {
    size_t operator()(const CountKey& k) const noexcept {
        // Splits the packed bits back into two 32-bit halves to reuse NodeId's hash, then XORs
        // that with the hash of the tree pointer.
        return std::hash<const void*>{}(k.tree) ^ std::hash<core::NodeId>{}(
                                                      core::NodeId{uint32_t(k.node), uint32_t(k.node >> 32)});
    }
};

struct PendingCollection {
    WindowShared shared;
    core::NodeId id;
};

// Per thread and never destroyed: their entries may hold Python objects, which must not be
// released after the interpreter has gone.
std::unordered_map<CountKey, uint32_t, CountKeyHash>& counts() {
    thread_local auto* map = new std::unordered_map<CountKey, uint32_t, CountKeyHash>();
    return *map;
}

std::vector<PendingCollection>& pending() {
    thread_local auto* list = new std::vector<PendingCollection>();
    return *list;
}

CountKey key_of(const Shared<core::Tree>& tree, core::NodeId id) { return {tree.identity(), id.bits()}; }

}  // namespace

void retain(const WindowShared& shared, core::NodeId id) {
    reclaim();
    // For a first handle, operator[] inserts a zero count, which the increment makes 1.
    ++counts()[key_of(shared.tree, id)];
}

void release(const WindowShared& shared, core::NodeId id) {
    auto& map = counts();
    const auto entry = map.find(key_of(shared.tree, id));
    if (entry == map.end()) return;
    if (--entry->second > 0) return;
    // Zero-count entries are erased, so the presence of an entry alone marks a node as referenced.
    map.erase(entry);
    collect(shared, id);
}

bool is_referenced(const Shared<core::Tree>& tree, core::NodeId id) {
    return counts().contains(key_of(tree, id));
}

void collect(const WindowShared& shared, core::NodeId id) {
    if (shared.tree.is_borrowed()) {
        // Collecting now would need a mutable borrow of a tree that is already in use, so the
        // request waits for the next reclaim.
        pending().push_back({shared, id});
        return;
    }
    std::vector<core::NodeId> freed;
    {
        auto tree = shared.tree.borrow_mut();
        freed = tree->collect_unreferenced(
            id, [&](core::NodeId node) { return is_referenced(shared.tree, node); });
    }
    if (!freed.empty()) prune(shared.handlers, freed);
}

void prune(const Shared<Handlers>& handlers, std::span<const core::NodeId> freed) {
    if (handlers.is_borrowed()) return;
    std::vector<StoredCallback> dropped;
    {
        auto map = handlers.borrow_mut();
        if (map->empty()) return;
        const std::unordered_set<core::NodeId> gone(freed.begin(), freed.end());
        for (auto it = map->begin(); it != map->end();) {
            if (gone.contains(it->first.node)) {
                dropped.push_back(std::move(it->second));
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
    // `dropped` releases the callables here, after the map is no longer borrowed: their
    // finalizers may run Python code that touches this window again.
}

void reclaim() {
    thread_bound::reclaim();
    auto& list = pending();
    if (list.empty()) return;
    std::vector<PendingCollection> work;
    // The queue is swapped out first, so collections that defer again during the replay go to a
    // fresh queue.
    work.swap(list);
    for (const auto& entry : work) collect(entry.shared, entry.id);
}

}  // namespace zal::py::node_handles
