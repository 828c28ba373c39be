/*
 * Holds `simulate`'s keyword arguments as an ordered list of name and value pairs. Each typed
 * reader removes its field by name, so a field is read at most once. A wrong type raises
 * ValueError prefixed with `simulate(` and the quoted event name. Callers read every field they
 * expect and then call `done`, which refuses any field left over, such as a misspelled keyword.
 */
#include "engine_py/events/simulate_fields.h"

#include <cmath>

#include <nanobind/stl/string.h>

#include "engine_core/support/text_quote.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py {

namespace {

// A keyword's name as text; one with lone surrogates is written with backslash escapes.
std::string name_of(nb::handle key) {
    // Plain text keys are copied as they are. Otherwise the key is encoded with backslash escapes;
    // if even that fails, the error is cleared and the name becomes "?".
    if (auto text = values::to_str(key)) return std::string(*text);
    nb::object escaped = nb::steal(PyUnicode_AsEncodedString(key.ptr(), "utf-8", "backslashreplace"));
    if (!escaped) {
        PyErr_Clear();
        return "?";
    }
    return std::string(PyBytes_AS_STRING(escaped.ptr()), size_t(PyBytes_GET_SIZE(escaped.ptr())));
}

}  // namespace

Fields::Fields(std::string event, const nb::dict& kwargs) : event_(std::move(event)) {
    // Fields keep the dict's iteration order, which is the caller's keyword order.
    for (auto [key, value] : kwargs) fields_.emplace_back(name_of(key), nb::borrow(value));
}

// The first matching field is removed, so a second take of the same name returns nullopt.
std::optional<nb::object> Fields::take(std::string_view name) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it->first == name) {
            nb::object value = std::move(it->second);
            fields_.erase(it);
            return value;
        }
    }
    return std::nullopt;
}

void Fields::fail(const std::string& message_after_event) const {
    throw nb::value_error(("simulate(" + core::quoted(event_) + ")" + message_after_event).c_str());
}

void Fields::fail_missing(std::string_view name) const { fail(" needs `" + std::string(name) + "`"); }

std::optional<double> Fields::number(std::string_view name) {
    auto value = take(name);
    // An absent field gives nullopt rather than an error; `required` turns that into the "needs"
    // message.
    if (!value) return std::nullopt;
    if (auto number = values::to_double(*value, false)) return number;
    fail(": `" + std::string(name) + "` must be a number");
}

std::optional<bool> Fields::boolean(std::string_view name) {
    auto value = take(name);
    if (!value) return std::nullopt;
    // Only real bools pass; an int such as 1 or 0 is refused.
    if (!nb::isinstance<nb::bool_>(*value)) fail(": `" + std::string(name) + "` must be a bool");
    return nb::cast<bool>(*value);
}

std::optional<std::string> Fields::string(std::string_view name) {
    auto value = take(name);
    if (!value) return std::nullopt;
    if (auto text = values::to_str(*value)) return std::string(*text);
    fail(": `" + std::string(name) + "` must be a str");
}

// All four keys are taken, so they count as read for `done`. With only shift=True the result is
// {true, false, false, false}.
core::input::Modifiers Fields::modifiers() {
    return {boolean("shift").value_or(false), boolean("ctrl").value_or(false), boolean("alt").value_or(false),
            boolean("meta").value_or(false)};
}

void Fields::done() const {
    if (fields_.empty()) return;
    std::string names;
    for (const auto& [name, value] : fields_) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    // Leftover names are listed in the caller's order, separated by commas, for example "x, y".
    fail(" got unexpected field(s): " + names);
}

}  // namespace zal::py
