// Animated values: a property's current value plus, while one runs, its animation toward a
// target under an easing curve, and the interpolation each animated type supplies.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zal::core {

using Instant = std::chrono::steady_clock::time_point;
using Nanoseconds = std::chrono::nanoseconds;

// Issued by a window's completion registry; reported when the animation holding it finishes.
using CompletionHandle = uint64_t;

// An easing curve: linear, or a cubic Bézier from (0, 0) to (1, 1) with control points
// (x1, y1) and (x2, y2). x1 and x2 lie in 0..1 so x is monotonic; y may overshoot.
class MotionCurve {
public:
    static constexpr MotionCurve linear() { return MotionCurve(); }
    static constexpr MotionCurve cubic_bezier(double x1, double y1, double x2, double y2) {
        return MotionCurve(x1, y1, x2, y2);
    }

    bool is_linear() const { return linear_; }
    // The eased progress at time fraction t (clamped to 0..1).
    double ease(double t) const;

private:
    constexpr MotionCurve() = default;
    constexpr MotionCurve(double x1, double y1, double x2, double y2)
        : linear_(false), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

    bool linear_ = true;
    double x1_ = 0.0, y1_ = 0.0, x2_ = 1.0, y2_ = 1.0;
};

// The value between `from` and `to` at progress p (normally 0..1; eased progress may leave
// that range). Each animated type specialises it next to its own definition.
template <typename T>
struct Interpolate;

template <>
struct Interpolate<double> {
    static double at(double from, double to, double p) { return from + p * (to - from); }
};

// What ticking did: whether it moved a value, whether an animation is still running, and
// how many running animations hold a completion handle.
struct TickOutcome {
    bool changed = false;
    bool running = false;
    size_t awaiting_completion = 0;

    TickOutcome& operator|=(TickOutcome other) {
        changed |= other.changed;
        running |= other.running;
        awaiting_completion += other.awaiting_completion;
        return *this;
    }
};

// Counts the running animations of the process (one per live motion), so that ticking a
// tree in a process where nothing animates costs nothing instead of a walk over every node.
class MotionCount {
public:
    MotionCount() noexcept { live_.fetch_add(1, std::memory_order_relaxed); }
    MotionCount(const MotionCount&) noexcept : MotionCount() {}
    MotionCount& operator=(const MotionCount&) noexcept { return *this; }
    ~MotionCount() { live_.fetch_sub(1, std::memory_order_relaxed); }
    static bool any() noexcept { return live_.load(std::memory_order_relaxed) != 0; }

private:
    static inline std::atomic<size_t> live_{0};
};

template <typename T>
class Animated {
public:
    // A running animation. The start and target are kept by value so a retarget can begin
    // from wherever the value is.
    struct Motion {
        MotionCurve curve;
        std::optional<CompletionHandle> completion;
        Instant start;
        Nanoseconds duration{0};
        T from;
        T to;
        MotionCount counted{};
    };

    Animated() = default;
    explicit Animated(T value) : value_(std::move(value)) {}
    Animated(const Animated& other)
        : value_(other.value_), motion_(other.motion_ ? std::make_unique<Motion>(*other.motion_) : nullptr) {}
    Animated(Animated&&) noexcept = default;
    Animated& operator=(Animated other) noexcept {
        std::swap(value_, other.value_);
        std::swap(motion_, other.motion_);
        return *this;
    }

    const T& current() const { return value_; }
    // The running animation's target, or the current value when idle.
    const T& target() const { return motion_ ? motion_->to : value_; }
    bool is_running() const { return motion_ != nullptr; }
    const Motion* motion() const { return motion_.get(); }

    // Writes the value outright; a running animation is dropped and its completion with it.
    void set(T value) {
        motion_.reset();
        value_ = std::move(value);
    }

    // Writes the value and keeps a running animation, which overrides it on its next tick.
    void write_current(T value) { value_ = std::move(value); }

    // Stops where the value is; the completion never fires. Gives back the dropped handle.
    std::optional<CompletionHandle> stop() {
        if (!motion_) return std::nullopt;
        const auto dropped = motion_->completion;
        motion_.reset();
        return dropped;
    }

    // Starts (or replaces) an animation from the current value to `to`. The value itself
    // moves on the next tick. Gives back the completion handle of a replaced animation.
    std::optional<CompletionHandle> animate_to(T to, MotionCurve curve, Instant start, Nanoseconds duration,
                                               std::optional<CompletionHandle> completion) {
        const auto dropped = stop();
        motion_ = std::make_unique<Motion>(Motion{curve, completion, start, duration, value_, std::move(to)});
        return dropped;
    }

    // Lowers a running animation's target to `ceiling` when it lies beyond it.
    void limit_target(const T& ceiling) {
        if (motion_ && ceiling < motion_->to) motion_->to = ceiling;
    }

    // Advances to `now`; a finishing animation lands exactly on its target and appends its
    // completion handle.
    TickOutcome tick(Instant now, std::vector<CompletionHandle>& completions) {
        if (!motion_) return {};
        const Nanoseconds elapsed = std::max(Nanoseconds(0), now - motion_->start);
        if (elapsed < motion_->duration) {
            const double t = std::chrono::duration<double>(elapsed).count() /
                             std::chrono::duration<double>(motion_->duration).count();
            value_ = Interpolate<T>::at(motion_->from, motion_->to, motion_->curve.ease(t));
            return {true, true, motion_->completion ? size_t(1) : size_t(0)};
        }
        value_ = std::move(motion_->to);
        if (motion_->completion) completions.push_back(*motion_->completion);
        motion_.reset();
        return {true, false};
    }

private:
    T value_{};
    std::unique_ptr<Motion> motion_;  // absent while idle; keeps idle values small
};

}  // namespace zal::core
