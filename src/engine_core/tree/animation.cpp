// Advancing every running animation of the tree to the window's clock.
#include "engine_core/animated_fields.h"
#include "engine_core/interpolate.h"
#include "engine_core/tree/tree.h"

namespace zal::core {

Tree::AnimationPass Tree::tick_all(Instant now, std::vector<CompletionHandle>& completed) {
    AnimationPass pass;
    bool changed = false;
    for (Slot& slot : slots_) {
        if (!slot.node) continue;
        for_each_animated(*slot.node, [&](auto& value) {
            const TickOutcome outcome = value.tick(now, completed);
            changed |= outcome.changed;
            if (outcome.running) {
                pass.running = true;
                if (value.motion()->completion) ++pass.awaiting_completion;
            }
        });
    }
    if (changed) needs_redraw = true;
    return pass;
}

void Tree::collect_awaited_completions(std::vector<CompletionHandle>& out) const {
    for_each_node([&](const Node& node) {
        for_each_animated(node, [&](const auto& value) {
            if (const auto* motion = value.motion(); motion && motion->completion) out.push_back(*motion->completion);
        });
    });
}

}  // namespace zal::core
