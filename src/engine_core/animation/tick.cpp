// Ticking the animated fields of paint properties and path states.
#include "engine_core/animation/animated_fields.h"
#include "engine_core/animation/interpolate.h"

namespace zal::core {

// Ticks every paint field in for_each_animated_paint's order, OR-ing changed and running and
// summing awaiting_completion; finished handles are appended to `completions` in that order.
TickOutcome PaintProperties::tick(Instant now, std::vector<CompletionHandle>& completions) {
    TickOutcome outcome;
    for_each_animated_paint(*this, [&](auto& value) { outcome |= value.tick(now, completions); });
    return outcome;
}

// The same for the two path trims.
TickOutcome PathState::tick(Instant now, std::vector<CompletionHandle>& completions) {
    TickOutcome outcome;
    for_each_animated_path(*this, [&](auto& value) { outcome |= value.tick(now, completions); });
    return outcome;
}

}  // namespace zal::core
