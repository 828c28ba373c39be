/*
 * Looks up kind-specific property names and dispatches them to their table entries. The per-kind
 * files each supply a table of KindProperty, and `selection` gets one shared entry here because
 * its value form depends on the node's kind. find_kind_property merges all of them into a name map
 * on first use. parse_kind and read_kind look the name up, check the node's kind against the
 * entry's bit mask, and then call the entry's parser or reader. An unknown name yields false or
 * nullopt, so the caller can try another vocabulary.
 */
#include "engine_py/props/kind.h"

#include <string>
#include <unordered_map>

#include "engine_py/props/kind_table.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

// One entry covers both kinds. The mask admits text_input and terminal nodes, and the parser and
// reader then branch on the node's actual alternative.
const KindProperty selection_property{
    "selection", kinds_of<core::TextInputKind, core::TerminalKind>(), "a text_input or terminal",
    [](const KindInput& input, Changes& out) {
        if (std::holds_alternative<core::TerminalKind>(input.node.kind)) {
            parse_terminal_selection(input, out);
        } else {
            parse_text_selection(input, out);
        }
    },
    [](const core::Node& node) {
        return std::holds_alternative<core::TerminalKind>(node.kind) ? read_terminal_selection(node)
                                                                     : read_text_selection(node);
    }};

const KindProperty* find_kind_property(std::string_view name) {
    // Built once, on the first call; C++ guarantees that a function-local static is initialised
    // exactly once, even if several threads call at the same time.
    static const auto table = [] {
        std::unordered_map<std::string_view, const KindProperty*> map;
        for (const auto properties :
             {text_properties(), image_properties(), scroll_properties(), terminal_properties(), path_properties()}) {
            // emplace keeps the first entry for a name, so if two tables listed the same name, the
            // table earlier in this list would win.
            for (const KindProperty& property : properties) map.emplace(property.name, &property);
        }
        map.emplace(selection_property.name, &selection_property);
        return map;
    }();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

// Raises "applies only to" when the node's kind does not take `property`.
void check_kind(const KindProperty& property, const core::Node& node) {
    // Tests bit `node.kind.index()` of the entry's mask. For a mask from kinds_of<TextInputKind,
    // TerminalKind>(), a node of any other alternative falls through to the error.
    if (property.kinds & (uint32_t(1) << node.kind.index())) return;
    values::fail_with(property.name, "applies only to " + std::string(property.kinds_phrase) + " node");
}

}  // namespace

bool parse_kind(std::string_view name, nb::handle value, const core::Node& node, const nb::dict& props,
                Changes& out) {
    const KindProperty* property = find_kind_property(name);
    if (!property) return false;
    check_kind(*property, node);
    property->parse(KindInput{property->name, value, node, props}, out);
    return true;
}

std::optional<nb::object> read_kind(std::string_view name, const core::Node& node) {
    // On a terminal, `text` is answered from the screen text before the table is consulted; on
    // other kinds, `text` goes through the table as usual.
    if (name == "text") {
        if (const auto* terminal = std::get_if<core::TerminalKind>(&node.kind)) {
            return values::str_to_py(terminal->terminal.screen_text());
        }
    }
    const KindProperty* property = find_kind_property(name);
    if (!property) return std::nullopt;
    // Reading a property on the wrong kind raises, just as setting it does.
    check_kind(*property, node);
    return property->read(node);
}

}  // namespace zal::py::node_props
