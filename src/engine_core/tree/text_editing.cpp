// Editing of a focused text field by committed text and IME composition. Key editing
// (caret moves, deletion, selection by keys) comes with the text-editing behaviour; until
// then named keys pass through to focus and activation.
#include <algorithm>

#include "engine_core/tree/tree.h"

namespace zal::core {
namespace {

TextFieldState* field_of(Node* node) {
    auto* input = node ? std::get_if<TextInputKind>(&node->kind) : nullptr;
    return input ? &input->field : nullptr;
}

// Removes the selected bytes, leaving the caret where the selection started.
void delete_selection(TextFieldState& field) {
    if (!field.anchor) return;
    const size_t size = field.text.size();
    const size_t from = std::min({*field.anchor, field.caret, size});
    const size_t to = std::min(std::max(*field.anchor, field.caret), size);
    field.text.erase(from, to - from);
    field.caret = from;
    field.anchor.reset();
}

}  // namespace

std::optional<input::DispatchOutcome> Tree::dispatch_text_field_key(NodeId, input::NamedKey, bool) {
    return std::nullopt;
}

input::DispatchOutcome Tree::insert_text(NodeId id, const std::string& text) {
    TextFieldState* field = field_of(get_mut(id));
    if (!field) return input::NoOutcome{};
    std::string old_text = field->text;
    delete_selection(*field);
    field->caret = std::min(field->caret, field->text.size());
    field->text.insert(field->caret, text);
    field->caret += text.size();
    field->anchor.reset();
    field->remembered_column.reset();
    field->composition.reset();
    return input::TextChanged{std::move(old_text), id};
}

void Tree::set_preedit(NodeId id, const std::string& text) {
    TextFieldState* field = field_of(get_mut(id));
    if (!field) return;
    if (text.empty()) {
        field->composition.reset();
    } else {
        field->composition = text;
    }
}

}  // namespace zal::core
