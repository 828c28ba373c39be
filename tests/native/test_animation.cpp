/*
 * Checks the motion code against hand-worked numbers. Cubic-Bézier easing is compared with an
 * extended-precision bisection reference. Animated<double> is driven by explicit ticks through
 * progress, retargeting, stopping and completion reporting. Interpolate is checked for colours,
 * shadow lists, radii and transforms. Tree::tick_all is checked for visit order, completion
 * handles and the needs_redraw flag. Every time is an offset from a t0 one hour after Instant{},
 * which leaves room for the earlier tick at t0 - 5ms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine_core/animation/interpolate.h"
#include "engine_core/tree/tree.h"

using namespace zal::core;
using namespace std::chrono_literals;

namespace {

// An independent reference: the curve's parameter found by plain bisection in extended
// precision (a flat inflection such as (1, 0, 0, 1) at t = 0.5 leaves a range of parameters
// that doubles cannot tell apart).
double reference_ease(double x1, double y1, double x2, double y2, double t) {
    // One coordinate of a cubic Bézier whose end points are fixed at 0 and 1, with control values
    // c1 and c2 at parameter s; the start term drops out because it is 0. For example, c1 = c2 = 0
    // at s = 0.5 gives 0.125.
    auto bezier = [](long double c1, long double c2, long double s) {
        return 3 * (1 - s) * (1 - s) * s * c1 + 3 * (1 - s) * s * s * c2 + s * s * s;
    };
    // Bisection needs x to be non-decreasing in s, which holds here because every instantiated
    // curve keeps x1 and x2 within [0, 1]. 200 halvings exhaust long double, so the bracket
    // shrinks to a single parameter.
    long double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
        // If x at the midpoint is still below t, the answer lies to the right and lo moves up;
        // otherwise hi moves down, so an exact hit keeps lo.
        const long double s = (lo + hi) / 2;
        (bezier(x1, x2, s) < t ? lo : hi) = s;
    }
    // y is read at the centre of the final bracket and narrowed to double only at the end.
    return double(bezier(y1, y2, (lo + hi) / 2));
}

using Curve = std::tuple<double, double, double, double>;

// Each parameter is a curve's control points, in the order (x1, y1, x2, y2).
class BezierEase : public ::testing::TestWithParam<Curve> {};

TEST_P(BezierEase, MatchesTheReferenceWithinOneMillionth) {
    const auto [x1, y1, x2, y2] = GetParam();
    const MotionCurve curve = MotionCurve::cubic_bezier(x1, y1, x2, y2);
    // 1001 evenly spaced samples, from t = 0 to t = 1 in steps of 0.001, each held to within 1e-6
    // of the reference.
    for (int i = 0; i <= 1000; ++i) {
        const double t = i / 1000.0;
        EXPECT_NEAR(curve.ease(t), reference_ease(x1, y1, x2, y2, t), 1e-6) << "t = " << t;
    }
}

// The set covers ordinary eases, controls at x = 0 or 1 (flat starts and ends), y controls outside
// [0, 1] that overshoot, and controls that coincide at (0, 0) or (1, 1), which reduce to a plain
// cubic in s.
INSTANTIATE_TEST_SUITE_P(Curves, BezierEase,
                         ::testing::Values(Curve{0.25, 0.1, 0.25, 1.0}, Curve{0.42, 0.0, 0.58, 1.0},
                                           Curve{0.42, 0.0, 1.0, 1.0}, Curve{0.0, 0.0, 0.58, 1.0},
                                           Curve{0.0, 0.0, 1.0, 1.0}, Curve{1.0, 0.0, 0.0, 1.0}, Curve{1.0, 0.0, 0.05, 1.0},
                                           Curve{0.3, -0.5, 0.7, 1.5}, Curve{0.0, 2.0, 1.0, -1.0},
                                           Curve{1.0, 1.0, 1.0, 1.0}, Curve{0.0, 0.0, 0.0, 0.0}));

// Linear easing returns its input unchanged; the Bézier case must hit 0 and 1 at its ends and
// clamp inputs above 1.
TEST(MotionCurve, LinearAndEndpoints) {
    EXPECT_DOUBLE_EQ(MotionCurve::linear().ease(0.3), 0.3);
    const MotionCurve curve = MotionCurve::cubic_bezier(0.25, 0.1, 0.25, 1.0);
    EXPECT_NEAR(curve.ease(0.0), 0.0, 1e-12);
    EXPECT_NEAR(curve.ease(1.0), 1.0, 1e-12);
    EXPECT_NEAR(curve.ease(2.0), 1.0, 1e-12);  // clamped
}

// `done` gathers the completion handles that ticks report, in the order they finish.
struct AnimatedFixture : ::testing::Test {
    Instant t0 = Instant{} + 1h;
    std::vector<CompletionHandle> done;
};

// Linear from 10 to 20 over 1000ms: at 250ms progress is 0.25, so 10 + 0.25 × 10 = 12.5. At 1000ms
// the value lands on 20, handle 7 is reported once, and a later tick reports neither change nor
// running.
TEST_F(AnimatedFixture, RunsToItsTargetAndReportsTheCompletionOnce) {
    Animated<double> value(10.0);
    value.animate_to(20.0, MotionCurve::linear(), t0, 1000ms, 7);
    EXPECT_EQ(value.current(), 10.0);  // the first tick moves it
    EXPECT_EQ(value.target(), 20.0);
    TickOutcome outcome = value.tick(t0 + 250ms, done);
    EXPECT_TRUE(outcome.changed && outcome.running);
    EXPECT_DOUBLE_EQ(value.current(), 12.5);
    outcome = value.tick(t0 + 1000ms, done);
    EXPECT_TRUE(outcome.changed && !outcome.running);
    EXPECT_EQ(value.current(), 20.0);
    EXPECT_EQ(done, std::vector<CompletionHandle>{7});
    outcome = value.tick(t0 + 2000ms, done);
    EXPECT_FALSE(outcome.changed || outcome.running);
    EXPECT_EQ(done.size(), 1u);
}

// A zero duration finishes on any tick, even one before the start, and jumps straight to the
// target. With no handle given, finishing adds nothing to `done`.
TEST_F(AnimatedFixture, ZeroDurationFinishesOnTheFirstTickAndEarlyTicksStayAtTheStart) {
    Animated<double> value(1.0);
    value.animate_to(0.0, MotionCurve::linear(), t0, 0ns, std::nullopt);
    EXPECT_FALSE(value.tick(t0 - 5ms, done).running);
    EXPECT_EQ(value.current(), 0.0);

    value.animate_to(4.0, MotionCurve::linear(), t0, 10ms, std::nullopt);
    value.tick(t0 - 5ms, done);  // a clock before the start counts as no time elapsed
    EXPECT_EQ(value.current(), 0.0);
    EXPECT_TRUE(done.empty());
}

// At 500ms the value is 50. Retargeting returns the superseded handle 1 instead of reporting it,
// and restarts from 50, so at t0 + 1000ms (half of the new run) it reads 50 − 25 = 25. Only handle
// 2 ever reaches `done`.
TEST_F(AnimatedFixture, RetargetStartsFromTheCurrentValueAndDropsTheOldCompletion) {
    Animated<double> value(0.0);
    value.animate_to(100.0, MotionCurve::linear(), t0, 1000ms, 1);
    value.tick(t0 + 500ms, done);
    EXPECT_EQ(value.animate_to(0.0, MotionCurve::linear(), t0 + 500ms, 1000ms, 2), std::optional<CompletionHandle>(1));
    value.tick(t0 + 1000ms, done);
    EXPECT_DOUBLE_EQ(value.current(), 25.0);
    value.tick(t0 + 1500ms, done);
    EXPECT_EQ(done, std::vector<CompletionHandle>{2});
}

// Stopping at 300ms freezes the value at 30, makes the target equal to it, and hands back handle 3
// rather than reporting it. A later set() cancels the running animation, and its handle 4 is never
// reported.
TEST_F(AnimatedFixture, StopKeepsTheValueAndSetWritesIt) {
    Animated<double> value(0.0);
    value.animate_to(100.0, MotionCurve::linear(), t0, 1000ms, 3);
    value.tick(t0 + 300ms, done);
    EXPECT_EQ(value.stop(), std::optional<CompletionHandle>(3));
    EXPECT_DOUBLE_EQ(value.current(), 30.0);
    EXPECT_EQ(value.target(), value.current());
    EXPECT_FALSE(value.tick(t0 + 2000ms, done).changed);

    value.animate_to(100.0, MotionCurve::linear(), t0, 1000ms, 4);
    value.set(5.0);
    EXPECT_FALSE(value.is_running());
    value.tick(t0 + 2000ms, done);
    EXPECT_EQ(value.current(), 5.0);
    EXPECT_TRUE(done.empty());
}

// Interpolation works on premultiplied colour. Clear red becomes (0, 0, 0, 0) and blue (0, 0, 1,
// 1); the midpoint is (0, 0, 0.5, 0.5), which unpremultiplies to blue at alpha 0.5.
TEST(Interpolate, ColourIsPremultiplied) {
    const Color clear_red{1.0f, 0.0f, 0.0f, 0.0f}, blue{0.0f, 0.0f, 1.0f, 1.0f};
    const Color mid = Interpolate<Color>::at(clear_red, blue, 0.5);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.0f);  // the transparent red contributes no hue
    EXPECT_FLOAT_EQ(mid.b, 1.0f);
    // Both ends at zero alpha must still give back Color{} exactly.
    const Color nothing = Interpolate<Color>::at(Color{}, Color{}, 0.5);
    EXPECT_EQ(nothing, Color{});
    // Opaque ends make premultiplication a no-op, so each channel moves linearly: 0 → 1 at 0.25 is
    // 0.25.
    const Color grey = Interpolate<Color>::at(Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, 0.25);
    EXPECT_FLOAT_EQ(grey.g, 0.25f);
}

// Entries pair up by index. Index 0 blends a with b, so offset_x 1 → 10 at 0.5 is 5.5. The
// unpaired c keeps its geometry (offset −5, blur 8) while its alpha fades, 0.5 × 0.5 = 0.25, and
// unpremultiplying keeps its blue at 1.
TEST(Interpolate, ShadowsOfUnequalLengthFadeWithTheirGeometry) {
    const Shadow a{{0, 0, 0, 1}, 1, 2, 3, 4};
    const Shadow b{{1, 1, 1, 1}, 10, 20, 30, 40};
    const Shadow c{{0, 0, 1, 0.5f}, -5, 5, 8, 0};
    const Shadows growing = Interpolate<Shadows>::at({a}, {b, c}, 0.5);
    ASSERT_EQ(growing.size(), 2u);
    EXPECT_DOUBLE_EQ(growing[0].offset_x, 5.5);
    EXPECT_FLOAT_EQ(growing[0].color.r, 0.5f);
    EXPECT_EQ(growing[1].offset_x, -5.0);
    EXPECT_EQ(growing[1].blur, 8.0);
    EXPECT_FLOAT_EQ(growing[1].color.a, 0.25f);
    EXPECT_FLOAT_EQ(growing[1].color.b, 1.0f);

    // Shrinking fades the extra entry out: at 0.75 its alpha is 0.5 × 0.25 = 0.125. At or past 1
    // the result is exactly the target list, with the extra entry gone.
    const Shadows shrinking = Interpolate<Shadows>::at({b, c}, {a}, 0.75);
    ASSERT_EQ(shrinking.size(), 2u);
    EXPECT_FLOAT_EQ(shrinking[1].color.a, 0.125f);
    EXPECT_EQ(shrinking[1].spread, 0.0);
    EXPECT_EQ(Interpolate<Shadows>::at({b, c}, {a}, 1.0), Shadows{a});
    EXPECT_EQ(Interpolate<Shadows>::at({b, c}, {a}, 1.3), Shadows{a});  // overshoot ends on the target
}

// Corners blend one by one: 0 → 10 gives 5, and 4 → 0 gives 2. A quarter of translate(10, −4) is
// translate(2.5, −1).
TEST(Interpolate, RadiiAndTransformsComponentWise) {
    const CornerRadii radii = Interpolate<CornerRadii>::at({0, 2, 4, 6}, {10, 2, 0, 6}, 0.5);
    EXPECT_EQ(radii, (CornerRadii{5, 2, 2, 6}));
    const auto affine = Interpolate<geometry::Affine>::at(geometry::Affine::identity(),
                                                          geometry::Affine::translate(10, -4), 0.25);
    EXPECT_EQ(affine, geometry::Affine::translate(2.5, -1));
}

// Six animations on three nodes, two of them detached, with handles 1 to 6. Only translate_x
// (handle 6) runs for 1000ms; the rest take 100ms.
TEST(TickAll, VisitsEveryLiveNodeInSlotAndFieldOrder) {
    Tree tree;
    const Instant t0 = Instant{} + 1h;
    const NodeId parent = tree.insert(BoxKind{}, {}, {});
    const NodeId first = tree.insert(BoxKind{}, {}, {});
    const NodeId path = tree.insert(PathKind{}, {}, {});
    const NodeId scroll = tree.insert(ScrollViewKind{}, {}, {});
    ASSERT_TRUE(tree.try_add_child(parent, first));  // `path` and `scroll` stay detached

    std::get<ScrollViewKind>(tree.get_mut(scroll)->kind).scroll.offset.animate_to(50.0, MotionCurve::linear(), t0, 100ms, 1);
    std::get<PathKind>(tree.get_mut(path)->kind).path.trim_end.animate_to(0.5, MotionCurve::linear(), t0, 100ms, 2);
    tree.get_mut(path)->paint.opacity.animate_to(0.0, MotionCurve::linear(), t0, 100ms, 3);
    Node& box = *tree.get_mut(first);
    box.paint.rotation_deg.animate_to(90.0, MotionCurve::linear(), t0, 100ms, 4);
    box.paint.fill.animate_to(Color{1, 0, 0, 1}, MotionCurve::linear(), t0, 100ms, 5);
    box.paint.translate_x.animate_to(9.0, MotionCurve::linear(), t0, 1000ms, 6);

    std::vector<CompletionHandle> done;
    tree.needs_redraw = false;
    // At 50ms all six are mid-flight and counted as awaiting completion; the scroll offset is
    // halfway, at 25.
    auto pass = tree.tick_all(t0 + 50ms, done);
    EXPECT_TRUE(pass.running && tree.needs_redraw);
    EXPECT_EQ(pass.awaiting_completion, 6u);
    EXPECT_DOUBLE_EQ(std::get<ScrollViewKind>(tree.get(scroll)->kind).scroll.offset.current(), 25.0);

    tree.needs_redraw = false;
    pass = tree.tick_all(t0 + 100ms, done);
    // The finished handles come out grouped by node: first's fill then rotation, then path's
    // opacity before its trim_end, then scroll. This follows node insertion order, not the order
    // of the animate_to calls.
    EXPECT_EQ(done, (std::vector<CompletionHandle>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(pass.running && tree.needs_redraw);
    EXPECT_EQ(pass.awaiting_completion, 1u);
    std::vector<CompletionHandle> awaited;
    tree.collect_awaited_completions(awaited);
    EXPECT_EQ(awaited, std::vector<CompletionHandle>{6});

    done.clear();
    // At 1000ms translate_x finishes and nothing is left running. A further tick moves nothing, so
    // needs_redraw stays cleared.
    pass = tree.tick_all(t0 + 1000ms, done);
    EXPECT_FALSE(pass.running);
    tree.needs_redraw = false;
    tree.tick_all(t0 + 2000ms, done);
    EXPECT_FALSE(tree.needs_redraw);  // nothing moved
    EXPECT_EQ(done, std::vector<CompletionHandle>{6});
}

}  // namespace
