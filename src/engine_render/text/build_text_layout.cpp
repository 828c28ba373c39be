// Layout building and the ellipsis rebuild.
#include "engine_render/text/build_text_layout.h"

#include <algorithm>
#include <string>

#include "engine_render/text/line_breaking.h"
#include "engine_render/text/line_layout.h"
#include "engine_core/support/utf8.h"

namespace zal::render::text {

namespace {

// This is one shape, break and position pass. Both the first layout and every ellipsis trial go
// through it.
TextLayout layout_once(ShapingContext& context, const FontCollection& fonts, std::string_view text,
                       const TextStyle& style) {
    const ShapedText shaped = shape_text(context, fonts, text, style);
    return position_lines(shaped, break_lines(shaped, style.max_width, style.wrap), style, fonts);
}

// Only CR and LF are stripped from line ends, so a hard break is neither kept inside a shortened
// line nor doubled by the '\n' used to join lines.
bool is_line_end_break(unsigned char byte) { return byte == '\r' || byte == '\n'; }

// Only spaces and tabs are removed. Other whitespace stays before the ellipsis.
std::string_view trim_trailing_whitespace(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

class EllipsisShortener {
public:
    // Each candidate is measured as one unwrapped, unlimited, unstyled line, so its natural width
    // alone decides the fit against the caller's max_width.
    EllipsisShortener(ShapingContext& context, const FontCollection& fonts, const TextStyle& style)
        : context_(context), fonts_(fonts), alone_(style) {
        alone_.max_width = unbounded_width;
        alone_.wrap = false;
        alone_.max_lines.reset();
        alone_.overflow = TextOverflow::clip;
        alone_.spans.clear();
        max_width_ = style.max_width;
    }

    // The longest prefix (trailing whitespace removed) that fits with "…" after it.
    std::string shorten(std::string_view line) {
        // The cut points are code point starts plus the end of the line, so a prefix never splits
        // a UTF-8 sequence.
        boundaries_.clear();
        for (std::size_t offset = 0; offset < line.size(); offset = core::utf8::next(line, offset)) {
            boundaries_.push_back(offset);
        }
        boundaries_.push_back(line.size());
        std::size_t lo = 0;
        std::size_t hi = boundaries_.size();  // first boundary known not to fit
        // If even the bare ellipsis is too wide, the result is the ellipsis alone.
        if (!fits(line.substr(0, 0))) {
            return std::string(ellipsis);
        }
        // This binary search keeps `lo` fitting and `hi` not fitting. For "abcd" the boundaries
        // are 0 to 4, hi starts at 5, and the search ends at the longest fitting prefix, which can
        // be the whole line.
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (fits(line.substr(0, boundaries_[mid]))) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        std::string shortened(trim_trailing_whitespace(line.substr(0, boundaries_[lo])));
        shortened += ellipsis;
        return shortened;
    }

private:
    bool fits(std::string_view prefix) {
        candidate_.assign(trim_trailing_whitespace(prefix));
        candidate_ += ellipsis;
        return layout_once(context_, fonts_, candidate_, alone_).width() <= max_width_;
    }

    ShapingContext& context_;
    const FontCollection& fonts_;
    TextStyle alone_;
    float max_width_ = unbounded_width;
    std::vector<std::size_t> boundaries_;
    std::string candidate_;
};

}  // namespace

TextLayout build_text_layout(ShapingContext& context, const FontCollection& fonts, std::string_view text,
                             const TextStyle& style) {
    TextLayout layout = layout_once(context, fonts, text, style);
    if (style.overflow != TextOverflow::ellipsis) {
        return layout;
    }
    const std::size_t line_count = layout.lines.size();
    // An unset max_lines means no line limit.
    const std::size_t kept = std::min<std::size_t>(line_count, style.max_lines.value_or(UINT32_MAX));
    const bool dropped = kept < line_count;
    const auto too_wide = [&](const LayoutLine& line) { return line.width() > style.max_width; };
    // If no lines are dropped and every kept line fits, the first layout is returned unchanged.
    if (!dropped && std::none_of(layout.lines.begin(), layout.lines.begin() + static_cast<std::ptrdiff_t>(kept), too_wide)) {
        return layout;
    }

    EllipsisShortener shortener(context, fonts, style);
    std::string joined;
    for (std::size_t i = 0; i < kept; ++i) {
        const LayoutLine& line = layout.lines[i];
        // The line's start and end are byte offsets into the original text.
        std::string_view line_text = text.substr(line.start, line.end - line.start);
        while (!line_text.empty() && is_line_end_break(static_cast<unsigned char>(line_text.back()))) {
            line_text.remove_suffix(1);
        }
        if (i > 0) {
            joined += '\n';
        }
        // Lines that are too wide are shortened. The last kept line is also shortened when later
        // lines were dropped, even if it fits, so the cut shows.
        if (too_wide(line) || (dropped && i + 1 == kept)) {
            joined += shortener.shorten(line_text);
        } else {
            joined += line_text;
        }
    }
    // Colour spans are cleared because their byte offsets index the original text, not the joined
    // one.
    TextStyle plain = style;
    plain.spans.clear();
    return layout_once(context, fonts, joined, plain);
}

}  // namespace zal::render::text
