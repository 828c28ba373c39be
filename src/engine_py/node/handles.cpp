/*
 * Counts the live Python handles that name each node and frees detached subtrees once none do.
 * Counts sit in the window's HandleCounts, one entry per NodeId slot, tagged with its version so
 * that a reused slot starts afresh. When release takes a count to zero, collect frees the
 * collectible subtree around the node and spares nodes still counted. While the tree is borrowed,
 * collect queues the request per thread instead, and reclaim replays the queue; reclaim runs at
 * the start of each retain. Freed ids go on to prune, which drops their stored callbacks.
 */
#include "engine_py/node/handles.h"

#include <unordered_set>
#include <vector>

#include "engine_py/support/thread_bound.h"

namespace zal::py::node_handles {
namespace {

struct PendingCollection {
    WindowShared shared;
    core::NodeId id;
};

// Per thread and never destroyed: its entries may hold Python objects, which must not be
// released after the interpreter has gone.
std::vector<PendingCollection>& pending() {
    thread_local auto* list = new std::vector<PendingCollection>();
    return *list;
}

}  // namespace

void retain(const WindowShared& shared, core::NodeId id) {
    reclaim();
    auto counts = shared.handle_counts.borrow_mut();
    // Grows the table to cover the slot: slot 7 in a 3-entry table resizes the table to 8 entries.
    if (counts->by_slot.size() <= id.slot) counts->by_slot.resize(size_t(id.slot) + 1);
    HandleCounts::Entry& entry = counts->by_slot[id.slot];
    // A different version means the slot now holds a newer node, so the old count is discarded and
    // counting restarts from zero.
    if (entry.version != id.version) entry = {id.version, 0};
    ++entry.count;
}

void release(const WindowShared& shared, core::NodeId id) {
    {
        auto counts = shared.handle_counts.borrow_mut();
        if (counts->by_slot.size() <= id.slot) return;
        HandleCounts::Entry& entry = counts->by_slot[id.slot];
        // Slots never counted, older versions and zero counts leave everything untouched.
        if (entry.version != id.version || entry.count == 0) return;
        if (--entry.count > 0) return;
    }
    // The counts borrow has ended by this point, so collect can borrow the counts again.
    collect(shared, id);
}

bool is_referenced(const HandleCounts& counts, core::NodeId id) {
    if (counts.by_slot.size() <= id.slot) return false;
    const HandleCounts::Entry& entry = counts.by_slot[id.slot];
    return entry.version == id.version && entry.count > 0;
}

void collect(const WindowShared& shared, core::NodeId id) {
    if (shared.tree.is_borrowed()) {
        pending().push_back({shared, id});
        return;
    }
    std::vector<core::NodeId> freed;
    {
        auto tree = shared.tree.borrow_mut();
        auto counts = shared.handle_counts.borrow();
        freed = tree->collect_unreferenced(id, [&](core::NodeId node) { return is_referenced(*counts, node); });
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
    // Swapping empties the queue first, so collections that defer again during the replay land in
    // a fresh list rather than in the one being walked.
    work.swap(list);
    for (const auto& entry : work) collect(entry.shared, entry.id);
}

}  // namespace zal::py::node_handles
