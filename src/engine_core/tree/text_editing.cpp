// Editing of a focused text field by keys, committed text and IME composition. Text fields
// carry their editing state with the text-editing behaviour; until then keys pass through.
#include "engine_core/tree/tree.h"

namespace zal::core {

std::optional<input::DispatchOutcome> Tree::dispatch_text_field_key(NodeId, input::NamedKey, bool) {
    return std::nullopt;
}

input::DispatchOutcome Tree::insert_text(NodeId, const std::string&) { return input::NoOutcome{}; }

void Tree::set_preedit(NodeId, const std::string&) {}

}  // namespace zal::core
