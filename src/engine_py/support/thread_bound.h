// ThreadBound<T>: a value usable only on the thread that created it. Dropped on another
// thread, the value is parked in the process-wide orphans list and dropped later by its
// owner thread (reclaim).
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace zal::py {

namespace thread_bound {

struct Orphan {
    virtual ~Orphan() = default;
};

void park(std::thread::id owner, std::unique_ptr<Orphan> value);
// Drops the orphans owned by the calling thread.
void reclaim();

// The binding layer's fatal error: surfaces in Python as an exception that is not an
// `Exception` subclass.
[[noreturn]] void raise_thread_mismatch(std::string_view type_name);

}  // namespace thread_bound

template <typename T>
class ThreadBound {
public:
    explicit ThreadBound(T value) : owner_(std::this_thread::get_id()), value_(std::move(value)) {}
    ThreadBound(ThreadBound&&) noexcept = default;
    ThreadBound& operator=(ThreadBound&&) = delete;
    ThreadBound(const ThreadBound&) = delete;

    ~ThreadBound() {
        if (value_ && std::this_thread::get_id() != owner_) {
            struct Parked final : thread_bound::Orphan {
                explicit Parked(T&& v) : value(std::move(v)) {}
                T value;
            };
            thread_bound::park(owner_, std::make_unique<Parked>(std::move(*value_)));
        }
    }

    bool on_owner_thread() const { return std::this_thread::get_id() == owner_; }

    T& check() {
        if (!on_owner_thread()) thread_bound::raise_thread_mismatch(T::type_name);
        return *value_;
    }
    const T& check() const { return const_cast<ThreadBound*>(this)->check(); }

    // Access without the thread check, for the garbage collector's owner-thread test.
    T& unchecked() { return *value_; }

private:
    std::thread::id owner_;
    std::optional<T> value_;
};

}  // namespace zal::py
