/*
 * Validates batches of node properties, applies them and reads them back. parse_all walks the
 * keyword dict and offers each name to the kind, callback, layout and common vocabularies in turn,
 * stopping at the first that claims it. Every error is therefore raised before any Change leaves
 * the function. apply runs the Changes against the tree under one mutable borrow, gathering layout
 * edits on a single copy of the style, and touches the handlers map only after that borrow has
 * ended. get tries its readers in its own fixed order and raises for a name none of them knows.
 */
#include "engine_py/props/node_props.h"

#include <algorithm>
#include <optional>
#include <string>

#include <nanobind/stl/string.h>

#include "engine_core/support/text_quote.h"
#include "engine_py/animation/animatable.h"
#include "engine_py/node/callbacks.h"
#include "engine_py/props/common.h"
#include "engine_py/props/kind.h"
#include "engine_py/props/property_names.h"
#include "engine_py/support/py_values.h"
#include "engine_py/terminal/terminal_fit.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

// The key under which callback property `name` is stored: nothing for another name; raises
// when the node's kind takes no such callback.
std::optional<HandlerKey> callback_key(std::string_view name, const core::Node& node) {
    // kind_matches and phrase are set for each name, so a single error path serves both callback
    // families.
    HandlerKey key;
    bool kind_matches = false;
    const char* phrase = "";
    if (name == "draw") {
        key = HandlerKey::draw();
        kind_matches = std::holds_alternative<core::CanvasKind>(node.kind);
        phrase = "a canvas";
    } else if (name == "materialize" || name == "size_hint") {
        key = name == "materialize" ? HandlerKey::materialize() : HandlerKey::size_hint();
        kind_matches = std::holds_alternative<core::VirtualListKind>(node.kind);
        phrase = "a virtual_list";
    } else {
        return std::nullopt;
    }
    // A known callback name on the wrong kind of node raises here. It never falls through to the
    // unknown-property message.
    if (!kind_matches) {
        throw nb::value_error(("node property `" + std::string(name) + "` applies only to " + phrase + " node").c_str());
    }
    return key;
}

// `draw`, `materialize` and `size_hint`: Python callables stored with the window.
bool parse_callback(std::string_view name, nb::handle value, const core::Node& node, Changes& out) {
    // Returning false for a name that is not a callback lets parse_all try the next vocabulary.
    const auto key = callback_key(name, node);
    if (!key) return false;
    if (!PyCallable_Check(value.ptr())) {
        throw nb::value_error(("node property `" + std::string(name) + "` must be a callable").c_str());
    }
    // borrow takes a new reference, so the Change keeps the callable alive until apply stores it.
    out.push_back(CallbackRegistration{*key, nb::borrow(value)});
    return true;
}

// A callback name valid for this kind but never set reads as None. A name that belongs to another
// kind raises through callback_key.
std::optional<nb::object> read_callback(std::string_view name, const Handlers& handlers, const core::Node& node) {
    const auto key = callback_key(name, node);
    if (!key) return std::nullopt;
    const auto stored = handlers.find(NodeHandlerKey{node.id, *key});
    return stored == handlers.end() ? nb::none() : stored->second.callable;
}

// Only a KindEdit carries a late flag; every other Change counts as early.
bool is_late(const Change& change) {
    const auto* edit = std::get_if<KindEdit>(&change);
    return edit && edit->late;
}

}  // namespace

Changes parse_all(nb::dict props, const core::Node& node) {
    Changes changes;
    changes.reserve(props.size());
    for (auto [key, value] : props) {
        // A non-str key raises TypeError. Nothing is applied, even though earlier keys were
        // already parsed.
        if (!nb::isinstance<nb::str>(key)) throw nb::type_error("keywords must be strings");
        const auto utf8 = values::to_str(key);
        if (!utf8) {  // a str with lone surrogates names no property
            throw nb::value_error(unknown_property_message(nb::cast<std::string>(nb::str(nb::repr(key)))).c_str());
        }
        const std::string_view name = *utf8;
        // Order matters: a name claimed by an earlier vocabulary is never seen by a later one.
        if (parse_kind(name, value, node, props, changes)) continue;
        if (parse_callback(name, value, node, changes)) continue;
        if (auto edit = node_layout::parse_layout(name, value)) {
            changes.push_back(std::move(*edit));
            continue;
        }
        if (parse_common(name, value, node, changes)) continue;
        throw nb::value_error(unknown_property_message(name).c_str());
    }
    // stable_partition keeps dict order within both groups. For keywords a, late b, c, the order
    // becomes a, c, b.
    std::stable_partition(changes.begin(), changes.end(), [](const Change& c) { return !is_late(c); });
    return changes;
}

void apply(const WindowShared& shared, core::NodeId id, Changes changes) {
    std::vector<CallbackRegistration> callbacks;
    std::vector<core::NodeId> released_rows;
    {
        // The tree borrow is scoped so that it ends before collect_rows and the handlers borrow
        // below.
        auto tree = shared.tree.borrow_mut();
        core::Node* node = tree->get_mut(id);
        // A node destroyed between parse_all and apply turns the batch into a no-op.
        if (!node) return;
        std::optional<core::layout::LayoutStyle> style;
        bool refit_terminal = false;
        bool releases_rows = false;
        for (Change& change : changes) {
            if (auto* edit = std::get_if<NodeEdit>(&change)) {
                edit->apply(*node);
            } else if (auto* layout_edit = std::get_if<node_layout::LayoutEdit>(&change)) {
                // The style is copied on the first layout edit, and every later edit writes that
                // same copy. The tree therefore gets one set_layout_style per batch, or none when
                // no layout property was set.
                if (!style) style = node->layout_style;
                (*layout_edit)(*style);
            } else if (auto* kind_edit = std::get_if<KindEdit>(&change)) {
                kind_edit->apply(*node);
                refit_terminal |= kind_edit->refits_terminal;
                releases_rows |= kind_edit->releases_rows;
            } else {
                auto& registration = std::get<CallbackRegistration>(change);
                // Storing a new materialize or size_hint callback makes the rows built by the old
                // one stale, so they are released too.
                releases_rows |= registration.key == HandlerKey::materialize() || registration.key == HandlerKey::size_hint();
                callbacks.push_back(std::move(registration));
            }
        }
        // The refit runs after all edits so that it sees their final values. std::get here
        // requires the node to be a terminal.
        if (refit_terminal) {
            if (!style) style = node->layout_style;
            terminal_fit::fit_layout(*style, std::get<core::TerminalKind>(node->kind).terminal);
        }
        if (style) tree->set_layout_style(id, std::move(*style));
        // The rows follow the new count, extent or callbacks from the next layout on.
        if (releases_rows) released_rows = node_callbacks::release_rows(*tree, id, 0, 0);
    }
    // Released rows are collected only after the tree borrow has ended.
    node_callbacks::collect_rows(shared, released_rows);
    if (callbacks.empty()) return;
    std::vector<StoredCallback> replaced;
    {
        auto map = shared.handlers.borrow_mut();
        for (auto& registration : callbacks) {
            // operator[] creates a slot for a new key. exchange installs the new callable and
            // returns the previous one into `replaced`.
            StoredCallback& slot = (*map)[NodeHandlerKey{id, registration.key}];
            replaced.push_back(std::exchange(slot, StoredCallback{std::move(registration.callable), false}));
        }
    }
    // `replaced` releases the earlier callables here, after the map borrow has ended.
}

// The animatable reader is tried first, so a name it knows is read in its form before any other
// reader sees it.
nb::object get(const core::Tree& tree, const Handlers& handlers, const core::Node& node, std::string_view name) {
    if (auto value = animatable_to_py(node, name, false)) return std::move(*value);
    if (auto value = node_layout::read_layout(name, node.layout_style)) return std::move(*value);
    if (auto value = read_kind(name, node)) return std::move(*value);
    if (auto value = read_common(name, tree, node)) return std::move(*value);
    if (auto value = read_callback(name, handlers, node)) return std::move(*value);
    throw nb::value_error(("unknown node property " + core::quoted(name) +
                           " -- `get` reads any property `set` takes, plus kind, focused, layer_placement, "
                           "layout_x, layout_y, layout_width, and layout_height")
                              .c_str());
}

}  // namespace zal::py::node_props
