// The settable property names of every vocabulary, in the order messages list them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zal::py {

extern const std::array<std::string_view, 42> layout_property_names;
extern const std::array<std::string_view, 43> common_property_names;
extern const std::array<std::string_view, 26> kind_property_names;

// "unknown node property {} -- settable: ..." for `name`.
std::string unknown_property_message(std::string_view name);

}  // namespace zal::py
