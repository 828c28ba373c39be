/*
 * Holds the process-wide list of values dropped on a foreign thread, each tagged with its owner,
 * until that owner calls reclaim. park appends under the mutex and sets the pending flag. reclaim
 * reads the flag before locking, so a thread usually pays only one atomic load when the list is
 * empty. It then moves out only its own entries.
 */
#include "engine_py/support/thread_bound.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine_py/support/error.h"

namespace zal::py::thread_bound {
namespace {

struct OrphanList {
    std::mutex mutex;
    std::vector<std::pair<std::thread::id, std::unique_ptr<Orphan>>> entries;
    std::atomic<bool> pending{false};
};

OrphanList& orphans() {
    // Leaked on purpose: threads may still park values while the process exits.
    static OrphanList* list = new OrphanList;
    return *list;
}

}  // namespace

void park(std::thread::id owner, std::unique_ptr<Orphan> value) {
    OrphanList& list = orphans();
    std::lock_guard lock(list.mutex);
    list.entries.emplace_back(owner, std::move(value));
    list.pending.store(true, std::memory_order_release);
}

void reclaim() {
    OrphanList& list = orphans();
    if (!list.pending.load(std::memory_order_acquire)) return;
    std::vector<std::unique_ptr<Orphan>> mine;
    {
        std::lock_guard lock(list.mutex);
        const auto self = std::this_thread::get_id();
        std::erase_if(list.entries, [&](auto& entry) {
            if (entry.first != self) return false;
            mine.push_back(std::move(entry.second));
            return true;
        });
        // The flag stays set while other threads' entries remain, so their reclaim calls still
        // take the lock.
        list.pending.store(!list.entries.empty(), std::memory_order_release);
    }
    // `mine` drops here, outside the lock: dropping a node handle may collect its subtree.
}

void raise_thread_mismatch(std::string_view type_name) {
    throw FatalError(std::string(type_name) +
                     " belongs to the thread that created it -- reach it from another thread "
                     "through App.thread_handle().call_soon(...)");
}

}  // namespace zal::py::thread_bound
