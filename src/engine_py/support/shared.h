// Shared<T>: a single-thread reference-counted cell with a run-time borrow check (many
// readers or one writer). A conflicting borrow raises the binding layer's fatal error
// before anything is touched, never a silent race.
#pragma once

#include <cstdint>
#include <utility>

#include "engine_py/support/error.h"

namespace zal::py {

// Copies share one heap Box, and the last copy to drop deletes it. A default-constructed Shared
// has no box, and borrow, borrow_mut and is_borrowed read box_ directly, so they need a handle
// built by make or copied from one.
template <typename T>
class Shared {
    struct Box {
        template <typename... Args>
        explicit Box(Args&&... args) : value(std::forward<Args>(args)...) {}
        uint32_t refs = 1;
        int32_t borrows = 0;  // > 0: that many readers; -1: one writer
        T value;
    };

public:
    template <typename... Args>
    static Shared make(Args&&... args) {
        Shared shared;
        shared.box_ = new Box(std::forward<Args>(args)...);
        return shared;
    }

    Shared() = default;
    Shared(const Shared& other) : box_(other.box_) {
        if (box_) ++box_->refs;
    }
    Shared(Shared&& other) noexcept : box_(std::exchange(other.box_, nullptr)) {}
    // Taking `other` by value serves both copy and move assignment: the swap hands the old box to
    // `other`, and its destructor drops that box's count.
    Shared& operator=(Shared other) noexcept {
        std::swap(box_, other.box_);
        return *this;
    }
    ~Shared() {
        if (box_ && --box_->refs == 0) delete box_;
    }

    explicit operator bool() const { return box_ != nullptr; }
    const void* identity() const { return box_; }
    bool same(const Shared& other) const { return box_ == other.box_; }
    bool is_borrowed() const { return box_->borrows != 0; }
    bool is_borrowed_mut() const { return box_->borrows < 0; }

    class Ref {
    public:
        // Ref and RefMut only adjust the counter. The conflict check is in borrow and borrow_mut.
        // A Ref keeps a raw Box pointer, not a reference count, so it must not outlive every
        // Shared of its box.
        explicit Ref(Box* box) : box_(box) { ++box_->borrows; }
        Ref(const Ref&) = delete;
        Ref& operator=(const Ref&) = delete;
        ~Ref() { --box_->borrows; }
        const T& operator*() const { return box_->value; }
        const T* operator->() const { return &box_->value; }

    private:
        Box* box_;
    };

    class RefMut {
    public:
        explicit RefMut(Box* box) : box_(box) { box_->borrows = -1; }
        RefMut(const RefMut&) = delete;
        RefMut& operator=(const RefMut&) = delete;
        // A writer resets the counter to 0 instead of decrementing it, since a writer is only
        // created when the counter is 0.
        ~RefMut() { box_->borrows = 0; }
        T& operator*() const { return box_->value; }
        T* operator->() const { return &box_->value; }

    private:
        Box* box_;
    };

    // Example: with two live Refs, borrows is 2. A third borrow makes it 3, and borrow_mut throws
    // "already borrowed". Once all Refs drop, the counter is 0 and borrow_mut succeeds.
    Ref borrow() const {
        if (box_->borrows < 0) throw FatalError("already mutably borrowed");
        return Ref(box_);
    }
    RefMut borrow_mut() const {
        if (box_->borrows != 0) throw FatalError("already borrowed");
        return RefMut(box_);
    }

private:
    Box* box_ = nullptr;
};

}  // namespace zal::py
