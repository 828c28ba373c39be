// Grid track and placement text: parsing with exact messages, canonical read-back.
#include "engine_core/layout/grid_text.h"

#include "engine_core/support/text_quote.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zal::core::layout::grid_text {
namespace {

// Byte length of the Unicode white-space character starting at `i`, or 0.
size_t white_space_at(std::string_view s, size_t i) {
    // ASCII space and tab through carriage return take one byte; anything else must match one of
    // the listed multi-byte sequences. Lead bytes below 0xC2 start none of them, hence the early
    // return.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    static constexpr std::array<std::string_view, 19> wide = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
        "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
        "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    if (c < 0xC2) return 0;
    for (std::string_view w : wide)
        if (s.substr(i, w.size()) == w) return w.size();
    return 0;
}

// Looks back from `end`, which must be at least 1: an ASCII last byte is checked alone, otherwise
// two- and three-byte sequences ending at `end` are tried.
size_t white_space_before(std::string_view s, size_t end) {
    unsigned char c = static_cast<unsigned char>(s[end - 1]);
    if (c < 0x80) return white_space_at(s, end - 1);
    for (size_t len = 2; len <= 3 && len <= end; ++len)
        if (white_space_at(s, end - len) == len) return len;
    return 0;
}

std::string_view trim(std::string_view s) {
    size_t n;
    while (!s.empty() && (n = white_space_at(s, 0)) > 0) s.remove_prefix(n);
    while (!s.empty() && (n = white_space_before(s, s.size())) > 0) s.remove_suffix(n);
    return s;
}

// Hyphens become underscores, so "min-content" and "min_content" match the same keyword.
std::string underscored(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '-') c = '_';
    return out;
}

// One leading '+' is allowed, but "++" and "+-" are not. `from_chars` must consume the whole text
// and give a finite value, so leading spaces, trailing units, out-of-range values and infinities
// all fail.
std::optional<float> parse_float(std::string_view s) {
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// An optional sign (when allowed) and decimal digits, within [lo, hi].
std::optional<long> parse_whole(std::string_view s, bool allow_minus, long lo, long hi) {
    // Digits only after an optional sign, so "-5" without `allow_minus` fails, as does "+" alone.
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || (allow_minus && s[0] == '-'))) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Stops before the value can overflow; the range check follows.
        if (value > 100000) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// Every failure here is a Parsed<T> built from its message alone.
template <typename T>
Parsed<T> fail(std::string message) {
    return Parsed<T>{std::move(message)};
}

// The inverse of `breadth`: percentages are held as fractions, so 0.25 prints as "25%". Keywords
// print in their underscored form.
std::string breadth_text(const Breadth& b) {
    switch (b.kind) {
        case Breadth::Kind::length: return format_number(b.value);
        case Breadth::Kind::percent: return format_number(b.value * 100.0f) + "%";
        case Breadth::Kind::fr: return format_number(b.value) + "fr";
        case Breadth::Kind::automatic: return "auto";
        case Breadth::Kind::min_content: return "min_content";
        case Breadth::Kind::max_content: return "max_content";
        case Breadth::Kind::fit_content_length: return "fit_content(" + format_number(b.value) + ")";
        case Breadth::Kind::fit_content_percent:
            return "fit_content(" + format_number(b.value * 100.0f) + "%)";
    }
    return "?";
}

// Texts joined by single spaces, with no leading or trailing space.
template <typename T>
std::string joined(const std::vector<T>& items, std::string (*text)(const T&)) {
    std::string out;
    for (const T& item : items) {
        if (!out.empty()) out += ' ';
        out += text(item);
    }
    return out;
}

// A repeat prints as "repeat(count, tracks)", with auto_fill or auto_fit in place of the number.
std::string component_text(const TemplateComponent& c) {
    if (!c.is_repeat) return track_text(c.track);
    std::string count = c.repeat.count_kind == TrackRepeat::Count::auto_fill  ? "auto_fill"
                        : c.repeat.count_kind == TrackRepeat::Count::auto_fit ? "auto_fit"
                                                                               : std::to_string(c.repeat.count);
    return "repeat(" + count + ", " + joined(c.repeat.tracks, &track_text) + ")";
}

}  // namespace

// The shortest text that reads back to the same float; 64 bytes holds any of them.
std::string format_float32_shortest(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, end);
}

// Whole values under 1e9 print without a fraction: 3.0 gives "3", 2.5 gives "2.5". Negative zero
// compares equal to zero, so it prints "0".
std::string format_number(float value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value) == 0.0 ? 0.0 : static_cast<double>(value));
        return buf;
    }
    return format_float32_shortest(value);
}

// Splits only outside parentheses; a space separator means any white space. Pieces are trimmed and
// empty ones dropped. Example: "repeat(2, 1fr 2fr) auto" gives "repeat(2, 1fr 2fr)" and "auto".
std::vector<std::string_view> split_top_level(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    int depth = 0;
    size_t start = 0;
    auto flush = [&](size_t end) {
        std::string_view piece = trim(text.substr(start, end - start));
        if (!piece.empty()) pieces.push_back(piece);
    };
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '(') ++depth;
        // A stray ')' leaves the depth at zero rather than negative.
        if (c == ')' && depth > 0) --depth;
        size_t width = 1;
        if (depth == 0) {
            size_t ws = separator == ' ' ? white_space_at(text, i) : 0;
            if (ws > 0 || c == separator) {
                width = ws > 0 ? ws : 1;
                flush(i);
                start = i + width;
            }
        }
        i += width;
    }
    flush(text.size());
    return pieces;
}

// Matches name(args) when the text ends in ')' and the trimmed, underscored name is one of
// `names`; the arguments are split at top-level commas, and "name()" gives an empty list.
std::optional<std::vector<std::string_view>> call(std::string_view text,
                                                  std::initializer_list<std::string_view> names) {
    size_t open = text.find('(');
    if (open == std::string_view::npos || text.empty() || text.back() != ')') return std::nullopt;
    std::string name = underscored(trim(text.substr(0, open)));
    bool known = false;
    for (std::string_view n : names) known = known || n == name;
    if (!known) return std::nullopt;
    if (text.size() < open + 2) return std::nullopt;
    return split_top_level(text.substr(open + 1, text.size() - open - 2), ',');
}

// Keywords first, then a '%' or "fr" suffix, then a bare number as a length. Example: "50%" gives
// a percent of 0.5, "2fr" a flex of 2. "fr" alone has no number and fails.
Parsed<Breadth> breadth(std::string_view raw) {
    std::string_view text = trim(raw);
    std::string word = underscored(text);
    if (word == "min_content") return {Breadth{Breadth::Kind::min_content, 0}};
    if (word == "max_content") return {Breadth{Breadth::Kind::max_content, 0}};
    if (word == "auto") return {Breadth{Breadth::Kind::automatic, 0}};
    if (!text.empty() && text.back() == '%') {
        if (auto v = parse_float(text.substr(0, text.size() - 1)))
            return {Breadth{Breadth::Kind::percent, *v / 100.0f}};
    } else if (text.size() >= 2 && text.substr(text.size() - 2) == "fr") {
        if (auto v = parse_float(text.substr(0, text.size() - 2))) return {Breadth{Breadth::Kind::fr, *v}};
    } else if (auto v = parse_float(text)) {
        return {Breadth{Breadth::Kind::length, *v}};
    }
    return fail<Breadth>(quoted(text) + " isn't a track size");
}

// Takes minmax(min, max) with no fr minimum, fit_content(arg) with pixels or a percentage, or a
// single size. A lone fr becomes its maximum only; any other single size serves as both minimum
// and maximum.
Parsed<Track> parse_track(std::string_view raw) {
    std::string_view text = trim(raw);
    if (auto args = call(text, {"minmax"})) {
        if (args->size() != 2) return fail<Track>(quoted(text) + ": minmax takes two sizes");
        auto min = breadth((*args)[0]);
        if (!min.ok()) return fail<Track>(min.error());
        if (min.value().kind == Breadth::Kind::fr) return fail<Track>("a minimum can't be in `fr`");
        auto max = breadth((*args)[1]);
        if (!max.ok()) return fail<Track>(max.error());
        return {Track{min.value(), max.value()}};
    }
    if (auto args = call(text, {"fit_content"})) {
        if (args->size() != 1) return fail<Track>(quoted(text) + ": fit_content takes one size");
        auto limit = breadth((*args)[0]);
        Breadth::Kind kind;
        if (limit.ok() && limit.value().kind == Breadth::Kind::length)
            kind = Breadth::Kind::fit_content_length;
        else if (limit.ok() && limit.value().kind == Breadth::Kind::percent)
            kind = Breadth::Kind::fit_content_percent;
        else
            return fail<Track>(quoted(text) + ": fit_content takes pixels or a percentage");
        return {Track{Breadth{}, Breadth{kind, limit.value().value}}};
    }
    auto b = breadth(text);
    if (!b.ok()) return fail<Track>(b.error());
    if (b.value().kind == Breadth::Kind::fr) return {Track{Breadth{}, b.value()}};
    return {Track{b.value(), b.value()}};
}

// Each top-level piece is either a track or repeat(count, tracks); tracks may follow the count in
// one or several comma-separated arguments, all joined in order. The first bad piece ends parsing
// with its message.
Parsed<std::vector<TemplateComponent>> parse_template(std::string_view text) {
    using Result = std::vector<TemplateComponent>;
    Result components;
    for (std::string_view piece : split_top_level(text, ' ')) {
        auto args = call(piece, {"repeat"});
        if (!args) {
            auto track = parse_track(piece);
            if (!track.ok()) return fail<Result>(track.error());
            components.push_back(TemplateComponent{false, track.value(), {}});
            continue;
        }
        if (args->empty()) return fail<Result>(quoted(piece) + ": repeat needs a count and tracks");
        TrackRepeat repeat;
        std::string count = underscored((*args)[0]);
        if (count == "auto_fill") {
            repeat.count_kind = TrackRepeat::Count::auto_fill;
        } else if (count == "auto_fit") {
            repeat.count_kind = TrackRepeat::Count::auto_fit;
        } else if (auto n = parse_whole(count, false, 1, 65535)) {
            repeat.count = static_cast<uint16_t>(*n);
        } else {
            // Any count that isn't a keyword or a whole number from 1 to 65535 gets this message,
            // "0" and "abc" alike.
            return fail<Result>(quoted(piece) + ": a repeat count must be at least 1");
        }
        for (size_t i = 1; i < args->size(); ++i) {
            for (std::string_view track_piece : split_top_level((*args)[i], ' ')) {
                auto track = parse_track(track_piece);
                if (!track.ok()) return fail<Result>(track.error());
                repeat.tracks.push_back(track.value());
            }
        }
        if (repeat.tracks.empty()) return fail<Result>(quoted(piece) + ": repeat needs at least one track");
        components.push_back(TemplateComponent{true, {}, std::move(repeat)});
    }
    return {std::move(components)};
}

Parsed<std::vector<Track>> parse_auto_tracks(std::string_view text) {
    std::vector<Track> tracks;
    for (std::string_view piece : split_top_level(text, ' ')) {
        auto track = parse_track(piece);
        if (!track.ok()) return fail<std::vector<Track>>(track.error());
        tracks.push_back(track.value());
    }
    return {std::move(tracks)};
}

// "auto", "span N" with N from 1 to 65535, or a non-zero line from -32768 to 32767. Only the
// "span" prefix is checked, so "span3" is accepted.
Parsed<Placement> placement(std::string_view raw) {
    std::string_view text = trim(raw);
    if (text == "auto") return {Placement{}};
    if (text.substr(0, 4) == "span") {
        if (auto n = parse_whole(trim(text.substr(4)), false, 1, 65535))
            return {Placement{Placement::Kind::span, static_cast<int32_t>(*n)}};
        return fail<Placement>(quoted(text) + ": a span must be at least 1");
    }
    auto n = parse_whole(text, true, -32768, 32767);
    if (!n || *n == 0) return fail<Placement>(quoted(text) + " isn't a line (a non-zero number), a span, or auto");
    return {Placement{Placement::Kind::line, static_cast<int32_t>(*n)}};
}

Parsed<PlacementPair> parse_placement(std::string_view text) {
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        auto start = placement(text);
        if (!start.ok()) return fail<PlacementPair>(start.error());
        return {PlacementPair{start.value(), Placement{}}};
    }
    if (text.find('/', slash + 1) != std::string_view::npos)
        return fail<PlacementPair>(quoted(text) + ": at most one `/`");
    auto start = placement(text.substr(0, slash));
    if (!start.ok()) return fail<PlacementPair>(start.error());
    auto end = placement(text.substr(slash + 1));
    if (!end.ok()) return fail<PlacementPair>(end.error());
    return {PlacementPair{start.value(), end.value()}};
}

// The inverse of `parse_track`: an auto minimum with an fr or fit-content maximum prints just the
// maximum, equal bounds print once, anything else prints minmax. Example: 100 for both bounds
// gives "100".
std::string track_text(const Track& track) {
    bool flexible_max = track.max.kind == Breadth::Kind::fr || track.max.kind == Breadth::Kind::fit_content_length ||
                        track.max.kind == Breadth::Kind::fit_content_percent;
    std::string max = breadth_text(track.max);
    if (track.min.kind == Breadth::Kind::automatic && flexible_max) return max;
    std::string min = breadth_text(track.min);
    if (min == max) return min;
    return "minmax(" + min + ", " + max + ")";
}

std::string template_text(const std::vector<TemplateComponent>& components) {
    return joined(components, &component_text);
}

std::string auto_tracks_text(const std::vector<Track>& tracks) { return joined(tracks, &track_text); }

std::string placement_text(const Placement& p) {
    switch (p.kind) {
        case Placement::Kind::automatic: return "auto";
        case Placement::Kind::line: return std::to_string(p.value);
        case Placement::Kind::span: return "span " + std::to_string(p.value);
    }
    return "auto";
}

// An auto end is left out, matching what `parse_placement` assumes for a missing end.
std::string placement_text_line(const PlacementPair& pair) {
    if (pair.end.kind == Placement::Kind::automatic) return placement_text(pair.start);
    return placement_text(pair.start) + " / " + placement_text(pair.end);
}

}  // namespace zal::core::layout::grid_text
