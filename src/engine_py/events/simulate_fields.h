// The field reader of `simulate`: its keyword arguments in the caller's order, each read at
// most once, with anything left over refused.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nanobind/nanobind.h>

#include "engine_core/input.h"

namespace zal::py {

class Fields {
public:
    Fields(std::string event, const nanobind::dict& kwargs);

    const std::string& event() const { return event_; }
    std::optional<nanobind::object> take(std::string_view name);
    std::optional<double> number(std::string_view name);
    std::optional<bool> boolean(std::string_view name);
    std::optional<std::string> string(std::string_view name);
    template <typename T>
    T required(std::optional<T> value, std::string_view name) const {
        if (!value) fail_missing(name);
        return *value;
    }
    core::input::Modifiers modifiers();
    // Raises for any field not read.
    void done() const;

    [[noreturn]] void fail_missing(std::string_view name) const;
    [[noreturn]] void fail(const std::string& message_after_event) const;

private:
    std::string event_;
    std::vector<std::pair<std::string, nanobind::object>> fields_;
};

}  // namespace zal::py
