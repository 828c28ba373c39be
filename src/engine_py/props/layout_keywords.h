// The keyword tables of the layout properties: the words Python writes, in the order error
// messages list them, and their conversion both ways.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <nanobind/nanobind.h>

#include "engine_core/layout/style.h"
#include "engine_py/props/layout_value_forms.h"
#include "engine_py/support/py_values.h"

namespace zal::py::layout_keywords {

namespace layout = core::layout;

template <typename E, size_t N>
using Keywords = std::array<std::pair<std::string_view, E>, N>;

inline constexpr Keywords<layout::Position, 2> position = {{
    {"relative", layout::Position::relative},
    {"absolute", layout::Position::absolute},
}};

inline constexpr Keywords<layout::FlexDirection, 2> flex_direction = {{
    {"horizontal", layout::FlexDirection::row},
    {"vertical", layout::FlexDirection::column},
}};

inline constexpr Keywords<layout::FlexWrap, 2> flex_wrap = {{
    {"no_wrap", layout::FlexWrap::no_wrap},
    {"wrap", layout::FlexWrap::wrap},
}};

inline constexpr Keywords<layout::Display, 2> display = {{
    {"flex", layout::Display::flex},
    {"grid", layout::Display::grid},
}};

// "dense" comes last so that reading row dense back finds "row dense" first.
inline constexpr Keywords<layout::GridAutoFlow, 5> grid_auto_flow = {{
    {"row", layout::GridAutoFlow::row},
    {"column", layout::GridAutoFlow::column},
    {"row dense", layout::GridAutoFlow::row_dense},
    {"column dense", layout::GridAutoFlow::column_dense},
    {"dense", layout::GridAutoFlow::row_dense},
}};

inline constexpr Keywords<layout::ItemAlign, 7> item_alignment = {{
    {"start", layout::ItemAlign::start},
    {"end", layout::ItemAlign::end},
    {"flex_start", layout::ItemAlign::flex_start},
    {"flex_end", layout::ItemAlign::flex_end},
    {"center", layout::ItemAlign::center},
    {"baseline", layout::ItemAlign::baseline},
    {"stretch", layout::ItemAlign::stretch},
}};

inline constexpr Keywords<layout::ContentAlign, 9> content_alignment = {{
    {"start", layout::ContentAlign::start},
    {"end", layout::ContentAlign::end},
    {"flex_start", layout::ContentAlign::flex_start},
    {"flex_end", layout::ContentAlign::flex_end},
    {"center", layout::ContentAlign::center},
    {"stretch", layout::ContentAlign::stretch},
    {"space_between", layout::ContentAlign::space_between},
    {"space_around", layout::ContentAlign::space_around},
    {"space_evenly", layout::ContentAlign::space_evenly},
}};

// The value of the keyword `value` names exactly (case-sensitive, untrimmed); otherwise
// raises "node property `{name}` must be one of: ...".
template <typename E, size_t N>
E parse(std::string_view name, nanobind::handle value, const Keywords<E, N>& table) {
    if (const auto text = values::to_str(value)) {
        for (const auto& [word, meaning] : table) {
            if (word == *text) return meaning;
        }
    }
    std::string description = "one of: ";
    for (size_t i = 0; i < N; ++i) {
        if (i) description += ", ";
        description += table[i].first;
    }
    values::fail(name, description);
}

// The first keyword meaning `value`; "?" for a value no keyword selects.
template <typename E, size_t N>
nanobind::object to_py(E value, const Keywords<E, N>& table) {
    for (const auto& [word, meaning] : table) {
        if (meaning == value) return nanobind::str(word.data(), word.size());
    }
    return nanobind::str("?");
}

}  // namespace zal::py::layout_keywords
