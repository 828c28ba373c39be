// Folding and substitution for text_input display.
#include "engine_render/text/field_display.h"

#include <algorithm>

#include "engine_core/support/utf8.h"

namespace zal::render::text {

namespace {

// In display terms, a fold is as long as its marker and a text segment is as long as its bytes.
std::uint32_t segment_display_length(const FoldSegment& segment) {
    return segment.kind == FoldSegment::Kind::fold ? static_cast<std::uint32_t>(fold_marker.size())
                                                   : segment.end - segment.start;
}

// Gives the display length of the single character at [offset, next). Obscuring is checked first,
// matching the branch order in `substitute_for_display`, so the offset mappings agree with the
// substituted text.
std::uint32_t char_display_length(std::string_view text, std::size_t offset, std::size_t next,
                                  Substitution substitution) {
    if (substitution.obscured) {
        return static_cast<std::uint32_t>(obscured_marker.size());
    }
    if (substitution.show_whitespace) {
        if (text[offset] == '\t') return static_cast<std::uint32_t>(tab_marker.size());
        if (text[offset] == ' ') return static_cast<std::uint32_t>(space_marker.size());
    }
    return static_cast<std::uint32_t>(next - offset);
}

}  // namespace

std::vector<FoldSegment> fold_segments(std::string_view text, const std::vector<ByteRange>& folded_ranges) {
    std::vector<FoldSegment> segments;
    std::uint32_t cursor = 0;
    const auto size = static_cast<std::uint32_t>(text.size());
    // `cursor` is the end of the last accepted range. Ranges that overlap it, are empty, run past
    // the text, or split a UTF-8 character are skipped. For example, on "abcdef" the ranges (2,4)
    // and (3,5) yield text[0,2), fold[2,4), and then text[4,6) from the tail.
    for (const auto& [start, end] : folded_ranges) {
        if (start < cursor || start >= end || end > size || !core::utf8::is_boundary(text, start) ||
            !core::utf8::is_boundary(text, end)) {
            continue;
        }
        if (start > cursor) {
            segments.push_back({FoldSegment::Kind::text, cursor, start});
        }
        segments.push_back({FoldSegment::Kind::fold, start, end});
        cursor = end;
    }
    // The tail after the last fold is added. When nothing was produced at all (empty text, or no
    // usable range), one text segment covers the whole text, so the result is never empty.
    if (cursor < size || segments.empty()) {
        segments.push_back({FoldSegment::Kind::text, cursor, size});
    }
    return segments;
}

// The returned view points either into `text` or into `storage`, so both must outlive it.
std::string_view elide_folded_ranges(std::string_view text, const std::vector<FoldSegment>& segments,
                                     std::string& storage) {
    const bool folded = std::any_of(segments.begin(), segments.end(),
                                    [](const FoldSegment& s) { return s.kind == FoldSegment::Kind::fold; });
    if (!folded) {
        return text;
    }
    storage.clear();
    for (const FoldSegment& segment : segments) {
        if (segment.kind == FoldSegment::Kind::fold) {
            storage += fold_marker;
        } else {
            storage += text.substr(segment.start, segment.end - segment.start);
        }
    }
    return storage;
}

std::string_view substitute_for_display(std::string_view text, Substitution substitution, std::string& storage) {
    if (!substitution.active()) {
        return text;
    }
    storage.clear();
    // The text is walked one UTF-8 character at a time. When obscured, every character, spaces and
    // tabs included, becomes one marker.
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t next = core::utf8::next(text, offset);
        if (substitution.obscured) {
            storage += obscured_marker;
        } else if (text[offset] == ' ') {
            storage += space_marker;
        } else if (text[offset] == '\t') {
            storage += tab_marker;
        } else {
            storage += text.substr(offset, next - offset);
        }
        offset = next;
    }
    return storage;
}

std::uint32_t to_display_offset(std::string_view text, std::uint32_t offset, Substitution substitution) {
    if (!substitution.active()) {
        return offset;
    }
    std::uint32_t display = 0;
    // Sums the display lengths of the characters starting before `offset`. An offset in the middle
    // of a character therefore counts that whole character: obscured "ab" at offset 1 gives 3, the
    // byte length of "•".
    for (std::size_t at = 0; at < text.size() && at < offset;) {
        const std::size_t next = core::utf8::next(text, at);
        display += char_display_length(text, at, next, substitution);
        at = next;
    }
    return display;
}

std::uint32_t from_display_offset(std::string_view text, std::uint32_t display_offset, Substitution substitution) {
    if (!substitution.active()) {
        // Without substitution the display equals the text, so the offset only needs flooring to a
        // character boundary.
        return static_cast<std::uint32_t>(core::utf8::floor_boundary(text, display_offset));
    }
    std::uint32_t display = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = core::utf8::next(text, at);
        const std::uint32_t length = char_display_length(text, at, next, substitution);
        // The walk stops before the first character whose display span would pass
        // `display_offset`, so an offset inside a marker maps to that character's start. For
        // obscured "ab" and display offset 4, the first "•" ends at 3, which is not past 4, so it
        // is taken. The next one would end at 6, which is past 4, so the walk stops and the result
        // is 1.
        if (display + length > display_offset) {
            break;
        }
        display += length;
        at = next;
    }
    return static_cast<std::uint32_t>(at);
}

// With segments text[0,2), fold[2,4), text[4,6) and a 3-byte "⋯", offsets 0 to 2 map unchanged.
// Offsets 3 and 4 map to 5, just after the marker, and offset 5 maps to 6.
std::uint32_t to_elided_offset(const std::vector<FoldSegment>& segments, std::uint32_t offset) {
    std::uint32_t elided = 0;
    for (const FoldSegment& segment : segments) {
        if (segment.kind == FoldSegment::Kind::text) {
            if (offset <= segment.end) {
                return elided + (offset > segment.start ? offset - segment.start : 0);
            }
        } else if (offset <= segment.start) {
            return elided;
        } else if (offset <= segment.end) {
            return elided + segment_display_length(segment);
        }
        elided += segment_display_length(segment);
    }
    return elided;
}

std::uint32_t from_elided_offset(const std::vector<FoldSegment>& segments, std::uint32_t elided_offset,
                                 std::uint32_t text_size) {
    std::uint32_t elided = 0;
    for (const FoldSegment& segment : segments) {
        const std::uint32_t length = segment_display_length(segment);
        if (segment.kind == FoldSegment::Kind::text) {
            // A text segment claims its end offset inclusively. That end is where the next segment
            // begins, so a fold's marker end maps to the following text rather than into the fold.
            if (elided_offset <= elided + length) {
                return segment.start + (elided_offset - elided);
            }
        } else if (elided_offset < elided + length) {
            // Any offset strictly inside a marker maps back to the start of its folded range.
            return segment.start;
        }
        elided += length;
    }
    return text_size;
}

// These initialisers depend on declaration order. `segments_`, `elided_storage_` and
// `display_storage_` are declared before the two views, so they are constructed before `elided_`
// and `display_` are built from them.
FieldDisplay::FieldDisplay(std::string_view text, const std::vector<ByteRange>& folded_ranges,
                           Substitution substitution)
    : text_size_(static_cast<std::uint32_t>(text.size())),
      substitution_(substitution),
      segments_(fold_segments(text, folded_ranges)),
      elided_(elide_folded_ranges(text, segments_, elided_storage_)),
      display_(substitute_for_display(elided_, substitution, display_storage_)) {}

std::uint32_t FieldDisplay::to_display(std::uint32_t text_offset) const {
    // Folds are applied first and substitution second, because `display_` is the substituted form
    // of `elided_`.
    return to_display_offset(elided_, to_elided_offset(segments_, text_offset), substitution_);
}

std::uint32_t FieldDisplay::to_text(std::uint32_t display_offset) const {
    // The reverse runs the stages in reverse order: display back to elided, then elided back to
    // the original text.
    return from_elided_offset(segments_, from_display_offset(elided_, display_offset, substitution_), text_size_);
}

}  // namespace zal::render::text
