// InlineVector: a list of plain values that keeps its first N elements inside the object and
// goes to the heap only beyond N, for short lists kept per record.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace zal::core {

// Elements live in `inline_` until a push exceeds N, then in `heap_` for good. Capacity only
// grows, and erasing never moves elements back inline.
template <typename T, size_t N>
    requires std::is_trivially_copyable_v<T>
class InlineVector {
public:
    InlineVector() = default;
    // Starts inline at capacity N and grows to exactly the other's size only when that exceeds N.
    InlineVector(const InlineVector& other) { assign(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            // Zeroing the size first means that if assign has to grow, it copies no stale elements
            // into the new buffer.
            size_ = 0;
            assign(other);
        }
        return *this;
    }
    InlineVector(InlineVector&& other) noexcept { take(other); }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) take(other);
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool on_heap() const { return heap_ != nullptr; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](size_t index) { return data()[index]; }
    const T& operator[](size_t index) const { return data()[index]; }

    void push_back(const T& value) {
        // Capacity doubles: with N = 4, the fifth push allocates 8 heap slots and copies the four
        // inline elements over.
        if (size_ == capacity_) grow(capacity_ * 2);
        data()[size_++] = value;
    }
    // Later elements move up by one.
    void erase_at(size_t index) {
        // Example: erasing index 1 of [a, b, c] copies c over b, leaving [a, c].
        std::copy(begin() + index + 1, end(), begin() + index);
        --size_;
    }

private:
    T* data() { return heap_ ? heap_.get() : inline_.data(); }
    const T* data() const { return heap_ ? heap_.get() : inline_.data(); }

    void grow(size_t capacity) {
        auto bigger = std::make_unique<T[]>(capacity);
        std::copy(begin(), end(), bigger.get());
        heap_ = std::move(bigger);
        capacity_ = capacity;
    }
    void assign(const InlineVector& other) {
        if (other.size_ > capacity_) grow(other.size_);
        std::copy(other.begin(), other.end(), begin());
        size_ = other.size_;
    }
    void take(InlineVector& other) {
        heap_ = std::move(other.heap_);
        inline_ = other.inline_;
        size_ = other.size_;
        // A taken heap buffer keeps its capacity; otherwise the inline array was copied and
        // capacity is N. The source is left empty, inline and with capacity N, so it is still
        // usable.
        capacity_ = heap_ ? other.capacity_ : N;
        other.size_ = 0;
        other.capacity_ = N;
    }

    std::array<T, N> inline_{};
    std::unique_ptr<T[]> heap_;
    size_t size_ = 0;
    size_t capacity_ = N;
};

}  // namespace zal::core
