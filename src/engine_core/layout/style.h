// The layout style of one node: the flexbox and grid inputs the layout engine reads.
// Plain data, cheap to copy, no strings. Percentages are stored as fractions (50% = 0.5).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zal::core::layout {

// A length, a percentage (fraction) or auto.
struct Dimension {
    enum class Unit : uint8_t { length, percent, automatic };
    Unit unit = Unit::automatic;
    float value = 0.0f;

    static constexpr Dimension length(float px) { return {Unit::length, px}; }
    static constexpr Dimension percent(float fraction) { return {Unit::percent, fraction}; }
    static constexpr Dimension automatic() { return {Unit::automatic, 0.0f}; }
    bool is_auto() const { return unit == Unit::automatic; }
    bool operator==(const Dimension&) const = default;
};

// Length-or-percentage values (padding, border, gaps) use Dimension without auto.
using LengthPercentage = Dimension;
using LengthPercentageAuto = Dimension;

template <typename T>
struct Size {
    T width{};
    T height{};
    bool operator==(const Size&) const = default;
};

template <typename T>
struct Edges {
    T left{};
    T right{};
    T top{};
    T bottom{};
    bool operator==(const Edges&) const = default;
};

enum class Position : uint8_t { relative, absolute };
enum class FlexDirection : uint8_t { row, column };
enum class FlexWrap : uint8_t { no_wrap, wrap };
enum class Display : uint8_t { flex, grid, none };
enum class ItemAlign : uint8_t { start, end, flex_start, flex_end, center, baseline, stretch };
enum class ContentAlign : uint8_t {
    start, end, flex_start, flex_end, center, stretch, space_between, space_around, space_evenly
};
enum class GridAutoFlow : uint8_t { row, column, row_dense, column_dense };

// One size inside a grid track.
struct Breadth {
    enum class Kind : uint8_t { length, percent, fr, automatic, min_content, max_content, fit_content_length, fit_content_percent };
    Kind kind = Kind::automatic;
    float value = 0.0f;  // pixels, fraction, fr factor, or the fit-content limit
    bool operator==(const Breadth&) const = default;
};

// A track sizing function. The minimum is never fr or fit-content.
struct Track {
    Breadth min;
    Breadth max;
    bool operator==(const Track&) const = default;
};

// A template component: one track, or a repetition of tracks.
struct TrackRepeat {
    enum class Count : uint8_t { number, auto_fill, auto_fit };
    Count count_kind = Count::number;
    uint16_t count = 1;
    std::vector<Track> tracks;
    bool operator==(const TrackRepeat&) const = default;
};

struct TemplateComponent {
    bool is_repeat = false;
    Track track;        // when !is_repeat
    TrackRepeat repeat;  // when is_repeat
    bool operator==(const TemplateComponent&) const = default;
};

// One grid line reference: auto, a non-zero line number, or a span of at least 1.
struct Placement {
    enum class Kind : uint8_t { automatic, line, span };
    Kind kind = Kind::automatic;
    int32_t value = 0;
    bool operator==(const Placement&) const = default;
};

struct PlacementPair {
    Placement start;
    Placement end;
    bool operator==(const PlacementPair&) const = default;
};

struct LayoutStyle {
    Size<Dimension> size{Dimension::automatic(), Dimension::automatic()};
    Size<Dimension> min_size{Dimension::automatic(), Dimension::automatic()};
    Size<Dimension> max_size{Dimension::automatic(), Dimension::automatic()};
    std::optional<float> aspect_ratio;
    Position position = Position::relative;
    Edges<LengthPercentageAuto> inset{Dimension::automatic(), Dimension::automatic(),
                                      Dimension::automatic(), Dimension::automatic()};
    Edges<LengthPercentageAuto> margin{Dimension::length(0), Dimension::length(0),
                                       Dimension::length(0), Dimension::length(0)};
    Edges<LengthPercentage> padding{Dimension::length(0), Dimension::length(0),
                                    Dimension::length(0), Dimension::length(0)};
    Edges<LengthPercentage> border{Dimension::length(0), Dimension::length(0),
                                   Dimension::length(0), Dimension::length(0)};
    Size<LengthPercentage> gap{Dimension::length(0), Dimension::length(0)};  // width = column gap
    Dimension flex_basis = Dimension::automatic();
    float flex_grow = 0.0f;
    float flex_shrink = 1.0f;
    std::optional<ItemAlign> align_items;
    std::optional<ItemAlign> align_self;
    std::optional<ItemAlign> justify_items;
    std::optional<ItemAlign> justify_self;
    std::optional<ContentAlign> align_content;
    std::optional<ContentAlign> justify_content;
    FlexDirection flex_direction = FlexDirection::row;
    FlexWrap flex_wrap = FlexWrap::no_wrap;
    Display display = Display::flex;
    // The display a node hidden with `visible=False` (display none) returns to when shown.
    Display shown_display = Display::flex;
    std::vector<TemplateComponent> grid_template_rows;
    std::vector<TemplateComponent> grid_template_columns;
    std::vector<Track> grid_auto_rows;
    std::vector<Track> grid_auto_columns;
    GridAutoFlow grid_auto_flow = GridAutoFlow::row;
    PlacementPair grid_row;
    PlacementPair grid_column;

    bool operator==(const LayoutStyle&) const = default;
};

}  // namespace zal::core::layout
