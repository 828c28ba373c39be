// The inputs a paragraph layout is built from.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zal::render::text {

// Layout colours are quantised to 8 bits per channel, straight alpha.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    static Rgba8 from_unit(float r, float g, float b, float a);
    bool operator==(const Rgba8&) const = default;
};

struct ColorSpan {
    std::uint32_t start = 0;  // byte range of the text
    std::uint32_t end = 0;
    Rgba8 color;
    bool operator==(const ColorSpan&) const = default;
};

enum class TextAlign : std::uint8_t { start, center, end };
enum class TextOverflow : std::uint8_t { clip, ellipsis };

// The width meaning "no limit".
inline constexpr float unbounded_width = std::numeric_limits<float>::max();

struct TextStyle {
    std::string family = "Roboto";
    float weight = 400.0f;
    float size = 16.0f;
    std::optional<float> line_height;  // a multiple of the size
    bool italic = false;
    float letter_spacing = 0.0f;
    TextAlign align = TextAlign::start;
    bool wrap = true;  // word wrapping at max_width; otherwise only hard breaks
    std::optional<std::uint32_t> max_lines;
    TextOverflow overflow = TextOverflow::clip;
    float max_width = unbounded_width;
    Rgba8 color;
    std::vector<ColorSpan> spans;  // applied in order over the base colour

    bool operator==(const TextStyle&) const = default;
};

}  // namespace zal::render::text
