// The text a text_input shows instead of its text: folded ranges elided to "⋯", then
// obscured ("•" per character) or visible whitespace ("·" for a space, "→" for a tab),
// and the offset mapping both ways.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zal::render::text {

inline constexpr std::string_view fold_marker = "\xE2\x8B\xAF";       // ⋯
inline constexpr std::string_view obscured_marker = "\xE2\x80\xA2";   // •
inline constexpr std::string_view space_marker = "\xC2\xB7";          // ·
inline constexpr std::string_view tab_marker = "\xE2\x86\x92";        // →

struct FoldSegment {
    enum class Kind : std::uint8_t { text, fold };
    Kind kind = Kind::text;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool operator==(const FoldSegment&) const = default;
};

using ByteRange = std::pair<std::uint32_t, std::uint32_t>;

// Ranges are taken in order; one is used only when it starts at or after the end of the
// previous used range, is non-empty, ends within the text and lies on character
// boundaries. Text pieces between used ranges are `text` segments (empty ones omitted).
std::vector<FoldSegment> fold_segments(std::string_view text, const std::vector<ByteRange>& folded_ranges);

// The text with every fold segment replaced by "⋯". Returns `text` itself when nothing is
// folded; otherwise the result lives in `storage`.
std::string_view elide_folded_ranges(std::string_view text, const std::vector<FoldSegment>& segments,
                                      std::string& storage);

struct Substitution {
    bool obscured = false;
    bool show_whitespace = false;

    bool active() const { return obscured || show_whitespace; }
};

// Replaces characters as the field shows them; returns `text` itself when nothing changes.
std::string_view substitute_for_display(std::string_view text, Substitution substitution, std::string& storage);

// Offset in the substituted text of `offset` in `text`.
std::uint32_t to_display_offset(std::string_view text, std::uint32_t offset, Substitution substitution);
// Back again: the character boundary of `text` whose display offset is the last one not
// past `display_offset`.
std::uint32_t from_display_offset(std::string_view text, std::uint32_t display_offset, Substitution substitution);

// Offset in the elided text of `offset` in the original text: inside a fold, just after
// its "⋯".
std::uint32_t to_elided_offset(const std::vector<FoldSegment>& segments, std::uint32_t offset);
// Back again: inside a "⋯", the start of its folded range; past everything, `text_size`.
std::uint32_t from_elided_offset(const std::vector<FoldSegment>& segments, std::uint32_t elided_offset,
                                 std::uint32_t text_size);

// A field's display text with both mappings; built once per display change.
class FieldDisplay {
public:
    FieldDisplay(std::string_view text, const std::vector<ByteRange>& folded_ranges, Substitution substitution);
    FieldDisplay(const FieldDisplay&) = delete;  // the views point into the object itself
    FieldDisplay& operator=(const FieldDisplay&) = delete;

    std::string_view text() const { return display_; }
    const std::vector<FoldSegment>& segments() const { return segments_; }

    // Text offset (caret, anchor, span ends) to display offset: through the folds, then
    // through the substitution.
    std::uint32_t to_display(std::uint32_t text_offset) const;
    // Display offset (from hit testing) back to a character boundary of the text.
    std::uint32_t to_text(std::uint32_t display_offset) const;

private:
    std::uint32_t text_size_;
    Substitution substitution_;
    std::vector<FoldSegment> segments_;
    std::string elided_storage_;
    std::string display_storage_;
    std::string_view elided_;
    std::string_view display_;
};

}  // namespace zal::render::text
