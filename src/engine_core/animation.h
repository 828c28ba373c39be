// Animated values: a property's current value plus, while one runs, its animation.
#pragma once

#include <utility>

namespace zal::core {

template <typename T>
class Animated {
public:
    Animated() = default;
    explicit Animated(T value) : current_(std::move(value)) {}

    const T& current() const { return current_; }

    // Setting a value outright replaces whatever was animating it.
    void set(T value) { current_ = std::move(value); }

private:
    T current_{};
};

}  // namespace zal::core
