/*
 * Queues Python callables from any thread and runs them on the loop thread. push appends under the
 * mutex and wakes the loop through the waker the run installed. Each frame's drain swaps the whole
 * deque out under the lock, then calls the callables with the lock released. LoopHandle exposes
 * push as call_soon and shares the queue with App through a shared_ptr. The garbage-collector
 * hooks report or drop the queued callables only from a sole owner.
 */
#include "engine_py/window/call_queue.h"

#include <string>
#include <vector>

#include <nanobind/stl/string.h>

#include "engine_py/events/dispatch.h"

namespace nb = nanobind;

namespace zal::py {

void CallQueue::push(nb::object callback) {
    std::optional<platform::EventLoopWaker> waker;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(callback));
        // The waker is copied under the lock and woken after the lock is released, so wake never
        // runs while the mutex is held.
        waker = waker_;
    }
    if (waker) waker->wake();
}

std::optional<platform::EventLoopWaker> CallQueue::waker_copy() {
    std::lock_guard lock(mutex_);
    return waker_;
}

std::size_t CallQueue::drain() {
    std::deque<nb::object> due;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
        // Swapping leaves queue_ empty, so callables pushed by running callbacks wait for the next
        // drain instead of extending this one.
        std::swap(due, queue_);
    }
    for (nb::object& callback : due) {
        try {
            callback();
        } catch (nb::python_error& error) {
            // Only Python exceptions are caught and logged; any other exception propagates out of
            // drain.
            dispatch::log_uncaught_exception(error);
        }
        // Released at once: a callable may own resources its caller expects gone.
        callback.reset();
    }
    // Another frame of every window shows what the callables changed.
    if (auto waker = waker_copy()) waker->wake();
    return due.size();
}

void CallQueue::set_waker(std::optional<platform::EventLoopWaker> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

int CallQueue::traverse(visitproc visit, void* arg) {
    std::lock_guard lock(mutex_);
    for (const nb::object& callback : queue_) Py_VISIT(callback.ptr());
    return 0;
}

void CallQueue::clear() {
    std::deque<nb::object> dropped;
    {
        std::lock_guard lock(mutex_);
        std::swap(dropped, queue_);
    }
    // `dropped` goes here, outside the lock: releasing a callable runs Python code.
}

int traverse_queue(const std::shared_ptr<CallQueue>& queue, visitproc visit, void* arg) {
    // A use count of 1 means this owner is the only one. While an App and a LoopHandle share the
    // queue (count 2), neither reports it.
    return queue && queue.use_count() == 1 ? queue->traverse(visit, arg) : 0;
}

void clear_queue(const std::shared_ptr<CallQueue>& queue) {
    if (queue && queue.use_count() == 1) queue->clear();
}

namespace {

int handle_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    if (!nb::inst_ready(self)) return 0;
    return traverse_queue(nb::inst_ptr<PyLoopHandle>(self)->queue, visit, arg);
}

int handle_clear(PyObject* self) {
    if (nb::inst_ready(self)) clear_queue(nb::inst_ptr<PyLoopHandle>(self)->queue);
    return 0;
}

PyType_Slot handle_slots[] = {{Py_tp_traverse, reinterpret_cast<void*>(handle_traverse)},
                              {Py_tp_clear, reinterpret_cast<void*>(handle_clear)},
                              {0, nullptr}};

void call_soon(PyLoopHandle& self, nb::handle callback) {
    // A non-callable fails here with a TypeError naming its type, e.g. "got int". The argument
    // accepts None, so None reaches this check and gives "got NoneType".
    if (!PyCallable_Check(callback.ptr())) {
        const std::string type_name = nb::cast<std::string>(nb::handle(Py_TYPE(callback.ptr())).attr("__name__"));
        throw nb::type_error(("call_soon() needs a callable, got " + type_name).c_str());
    }
    self.queue->push(nb::borrow(callback));
}

}  // namespace

void bind_loop_handle(nb::module_& m) {
    nb::class_<PyLoopHandle>(m, "LoopHandle", nb::type_slots(handle_slots),
                             "A thread-safe way into a running App: call_soon(callback) runs the callback on the "
                             "loop's thread before the next frame.")
        .def("call_soon", &call_soon, nb::arg("callback").none());
}

}  // namespace zal::py
