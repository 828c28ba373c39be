// Advancing every running animation of the tree to the window's clock.
#include "engine_core/animation/animated_fields.h"
#include "engine_core/animation/interpolate.h"
#include "engine_core/tree/tree.h"

namespace zal::core {

// Ticks each node's paint properties, plus the one animated field held by a path, text input or
// scroll view kind. completed collects the handles of animations that finish, and the OR-ed
// outcome reports whether anything changed.
TickOutcome Tree::tick_all(Instant now, std::vector<CompletionHandle>& completed) {
    TickOutcome outcome;
    // An idle tree skips the walk over every slot.
    if (!MotionCount::any()) return outcome;
    for (Slot& slot : slots_) {
        if (!slot.node) continue;
        Node& node = *slot.node;
        const TickOutcome paint = node.paint.tick(now, completed);
        // A transform that moved changes where the node can be hit.
        if (paint.changed) note_change(node.id);
        outcome |= paint;
        if (auto* path = std::get_if<PathKind>(&node.kind)) {
            outcome |= path->path.tick(now, completed);
        } else if (auto* input = std::get_if<TextInputKind>(&node.kind)) {
            outcome |= input->field.text_color.tick(now, completed);
        } else if (auto* scroll = std::get_if<ScrollViewKind>(&node.kind)) {
            outcome |= scroll->scroll.offset.tick(now, completed);
        }
    }
    // needs_redraw is only ever set here, never cleared.
    if (outcome.changed) needs_redraw = true;
    return outcome;
}

// Unlike tick_all, this advances nothing; it visits every animated value of every node and
// collects the completion handles of motions that carry one.
void Tree::collect_awaited_completions(std::vector<CompletionHandle>& out) const {
    for_each_node([&](const Node& node) {
        for_each_animated(node, [&](const auto& value) {
            if (const auto* motion = value.motion(); motion && motion->completion) out.push_back(*motion->completion);
        });
    });
}

}  // namespace zal::core
