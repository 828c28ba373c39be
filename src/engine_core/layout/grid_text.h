// The text grammar of grid track lists and line placements, its error messages and the
// canonical text each parsed value reads back as.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine_core/layout/style.h"

namespace zal::core::layout::grid_text {

// A parse result: the value, or the message that explains the failure.
template <typename T>
struct Parsed {
    std::variant<T, std::string> result;

    bool ok() const { return result.index() == 0; }
    const T& value() const { return std::get<0>(result); }
    const std::string& error() const { return std::get<1>(result); }
};

// Shortest decimal text that reads back as the same 32-bit float ("96", "0.1", "1e+10").
std::string format_float32_shortest(float value);

// Whole numbers below 1e9 without a fraction, everything else shortest.
std::string format_number(float value);

// Pieces of `text` split at `separator` outside parentheses, trimmed, empties dropped.
// A space separator matches every white-space character.
std::vector<std::string_view> split_top_level(std::string_view text, char separator);

// The arguments of a function form `name(...)` whose name (hyphens read as underscores)
// is one of `names`; nothing when the text is not such a form.
std::optional<std::vector<std::string_view>> call(std::string_view text,
                                                  std::initializer_list<std::string_view> names);

Parsed<Breadth> breadth(std::string_view text);
Parsed<Track> parse_track(std::string_view text);
Parsed<std::vector<TemplateComponent>> parse_template(std::string_view text);
Parsed<std::vector<Track>> parse_auto_tracks(std::string_view text);
Parsed<Placement> placement(std::string_view text);
Parsed<PlacementPair> parse_placement(std::string_view text);

std::string track_text(const Track& track);
std::string template_text(const std::vector<TemplateComponent>& components);
std::string auto_tracks_text(const std::vector<Track>& tracks);
std::string placement_text(const Placement& placement);
std::string placement_text_line(const PlacementPair& pair);

}  // namespace zal::core::layout::grid_text
