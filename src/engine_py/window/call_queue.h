// CallQueue: Python callables queued from any thread, run on the loop thread at the start
// of the next window frame; and the LoopHandle class that feeds it.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <nanobind/nanobind.h>

#include "engine_platform/event_loop_waker.h"

namespace zal::py {

class CallQueue {
public:
    // Appends `callback` and wakes a running loop; the caller holds the interpreter lock.
    void push(nanobind::object callback);
    // Runs every callable queued so far, in order, reporting their exceptions; the number run.
    // Callables queued meanwhile wait for the next drain.
    std::size_t drain();
    void set_waker(std::optional<platform::EventLoopWaker> waker);

    // The garbage collector's view of the queued callables; only an object holding the
    // sole reference to the queue may report them (two reporters would count them twice).
    int traverse(visitproc visit, void* arg);
    void clear();

private:
    std::optional<platform::EventLoopWaker> waker_copy();

    std::mutex mutex_;
    std::deque<nanobind::object> queue_;
    std::optional<platform::EventLoopWaker> waker_;
};

struct PyLoopHandle {
    std::shared_ptr<CallQueue> queue;
};

// tp_traverse and tp_clear for an owner of `queue`.
int traverse_queue(const std::shared_ptr<CallQueue>& queue, visitproc visit, void* arg);
void clear_queue(const std::shared_ptr<CallQueue>& queue);

void bind_loop_handle(nanobind::module_& m);

}  // namespace zal::py
