// The scroll_view and virtual_list properties: orientation, offset, scrollbar, row count and
// row extent.
#include <array>
#include <limits>

#include "engine_py/props/kind_table.h"
#include "engine_py/support/py_values.h"

namespace nb = nanobind;

namespace zal::py::node_props {
namespace {

using namespace values;
using core::Node;
using core::ScrollViewKind;
using core::VirtualListKind;

constexpr uint32_t scroll_only = kinds_of<ScrollViewKind>();
constexpr uint32_t list_only = kinds_of<VirtualListKind>();
constexpr std::string_view scroll_phrase = "a scroll_view";
constexpr std::string_view list_phrase = "a virtual_list";
// orientation_of and the reader both rely on this order: index 0 is horizontal, and any other
// index is vertical.
constexpr std::array<std::string_view, 2> orientation_words = {"horizontal", "vertical"};

core::Orientation orientation_of(size_t word) {
    return word == 0 ? core::Orientation::horizontal : core::Orientation::vertical;
}

const KindProperty scroll_table[] = {
    {"orientation", scroll_only, scroll_phrase,
     [](const KindInput& in, Changes& out) {
         const auto orientation = orientation_of(read_keyword(in.name, in.value, orientation_words));
         push_kind_edit(out, [orientation](Node& n) { state_of<ScrollViewKind>(n).scroll.orientation = orientation; });
     },
     [](const Node& n) {
         // Maps the stored enum back to an index, the inverse of orientation_of: horizontal gives
         // 0, and everything else gives 1.
         const bool horizontal = state_of<ScrollViewKind>(n).scroll.orientation == core::Orientation::horizontal;
         return word_to_py(orientation_words, horizontal ? 0 : 1);
     }},
    {"scroll_offset", scroll_only, scroll_phrase,
     [](const KindInput& in, Changes& out) {
         // The offset is set on the animated value, and the reader returns its current value
         // rather than a target.
         const double offset = read_non_negative(in.name, in.value, false);
         push_kind_edit(out, [offset](Node& n) { state_of<ScrollViewKind>(n).scroll.offset.set(offset); });
     },
     [](const Node& n) -> nb::object { return nb::float_(state_of<ScrollViewKind>(n).scroll.offset.current()); }},
    {"scrollbar_fill", scroll_only, scroll_phrase,
     [](const KindInput& in, Changes& out) {
         // Stores whatever read_optional_color returns, and the reader hands it back through
         // optional_color_to_py.
         push_kind_edit(out, [fill = read_optional_color(in.name, in.value)](Node& n) {
             state_of<ScrollViewKind>(n).scroll.scrollbar_fill = fill;
         });
     },
     [](const Node& n) { return optional_color_to_py(state_of<ScrollViewKind>(n).scroll.scrollbar_fill); }},
    {"scrollbar_width", scroll_only, scroll_phrase,
     [](const KindInput& in, Changes& out) {
         push_kind_edit(out, [width = read_non_negative(in.name, in.value)](Node& n) {
             state_of<ScrollViewKind>(n).scroll.scrollbar_width = width;
         });
     },
     [](const Node& n) -> nb::object { return nb::float_(state_of<ScrollViewKind>(n).scroll.scrollbar_width); }},
    {"item_count", list_only, list_phrase,
     [](const KindInput& in, Changes& out) {
         // Accepted from 0 up to the int64 maximum and stored as uint64, so 0 is a valid, empty
         // list.
         const auto count = uint64_t(
             read_int_in(in.name, in.value, 0, std::numeric_limits<int64_t>::max(), phrase::non_negative_int));
         // A new count drops the cached row offsets and resets the scroll offset to 0, so the list
         // starts again at its top instead of at a position measured for the old rows.
         KindEdit edit{[count](Node& n) {
             core::VirtualListState& list = state_of<VirtualListKind>(n).list;
             list.item_count = count;
             list.row_offsets.clear();
             list.offset.set(0.0);
         }};
         // Set after construction because the flag is not part of the aggregate initialiser. Only
         // the two list edits in this file set it.
         edit.releases_rows = true;
         out.push_back(std::move(edit));
     },
     [](const Node& n) -> nb::object { return nb::int_(state_of<VirtualListKind>(n).list.item_count); }},
    {"item_extent", list_only, list_phrase,
     [](const KindInput& in, Changes& out) {
         // read_number accepts any number, so zero is refused by the explicit check that follows.
         // The negated comparison also refuses NaN, since NaN > 0 is false.
         const double extent = read_number(in.name, in.value, false, phrase::positive);
         if (!(extent > 0.0)) fail(in.name, phrase::positive);
         KindEdit edit{[extent](Node& n) {
             core::VirtualListState& list = state_of<VirtualListKind>(n).list;
             list.item_extent = extent;
             // Unlike item_count, a new extent clears only the cached row offsets and leaves the
             // scroll offset where it is.
             list.row_offsets.clear();
         }};
         edit.releases_rows = true;
         out.push_back(std::move(edit));
     },
     [](const Node& n) {
         // item_extent is optional; the reader returns None while it has never been set.
         const auto& extent = state_of<VirtualListKind>(n).list.item_extent;
         return extent ? nb::object(nb::float_(*extent)) : nb::none();
     }},
};

}  // namespace

std::span<const KindProperty> scroll_properties() { return scroll_table; }

}  // namespace zal::py::node_props
