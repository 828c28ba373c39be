// Runs shaped from cached words, new stretches in one HarfBuzz call each.
#include "engine_render/text/word_shaper.h"

#include <algorithm>
#include <span>

#include "engine_core/support/utf8.h"
#include "engine_render/text/attachment.h"

namespace zal::render::text {

namespace {

// A stretch of new pieces also takes in a cached piece this short lying between two new
// ones: reshaping a space costs less than another HarfBuzz call.
constexpr std::uint32_t bridged_piece_bytes = 4;
// A stretch ends at the first piece boundary past this length, bounding HarfBuzz's buffer.
constexpr std::uint32_t max_stretch_bytes = 4096;

// What the glyphs of a stretch say about the start of one of its pieces.
enum PieceStart : std::uint8_t {
    has_glyphs = 1,
    starts_cluster = 2,  // a glyph's cluster begins exactly at the piece
    unsafe_break = 4,    // HarfBuzz shaped across the piece's start
};

}  // namespace

WordShaper::WordShaper() : buffer_(hb_buffer_create()), unicode_(hb_unicode_funcs_get_default()) {}

WordShaper::~WordShaper() { hb_buffer_destroy(buffer_); }

void WordShaper::split(const FontFace& face, std::string_view text, std::uint32_t start, std::uint32_t end) {
    // Cut between a space and a non-space character wherever the face shapes the two
    // sides the same apart as together, and the character does not join the space's
    // cluster (a mark or joiner after a space does).
    const SpaceContext& spaces = face.space_context();
    pieces_.clear();
    std::uint32_t cut = start;
    for (std::uint32_t at = start + 1; at < end; ++at) {
        const bool left_space = text[at - 1] == ' ';
        if (left_space == (text[at] == ' ')) {
            continue;
        }
        const char32_t other = core::utf8::decode(text, left_space ? at : core::utf8::floor_boundary(text, at - 1));
        if (spaces.separable(other) && !(left_space && attaches_to_previous(unicode_, other))) {
            pieces_.push_back({cut, at});
            cut = at;
        }
    }
    pieces_.push_back({cut, end});
}

void WordShaper::shape(const FontCollection& fonts, FaceIndex face_index, std::string_view text, std::uint32_t start,
                       std::uint32_t end, bool rtl, hb_script_t script, std::vector<UnitGlyph>& out) {
    const FontFace& face = fonts.face(face_index);
    split(face, text, start, end);
    const auto key = [&](const Piece& piece) {
        return WordKey(face_index, script, rtl, text.substr(piece.start, piece.end - piece.start));
    };
    for (Piece& piece : pieces_) {
        if (piece.end - piece.start <= WordCache::max_word_bytes) {
            piece.slot = cache_.find(key(piece));
        }
    }
    // Output in logical order of blocks (a cached piece, or a stretch shaped at once), each
    // block's glyphs already in visual order; right-to-left runs swap the blocks at the end.
    const std::size_t first_glyph = out.size();
    blocks_.clear();
    for (std::size_t i = 0; i < pieces_.size();) {
        blocks_.push_back(static_cast<std::uint32_t>(out.size() - first_glyph));
        if (pieces_[i].slot != WordCache::none) {
            cache_.append(pieces_[i].slot, pieces_[i].start, out);
            ++i;
        } else {
            const std::size_t last = stretch_end(i);
            shape_stretch(face, text, i, last, rtl, script, out);
            i = last;
        }
    }
    // Writing to the cache waits until every piece found in it has been read.
    for (const Piece& piece : pieces_) {
        if (piece.slot != WordCache::none) {
            cache_.keep(piece.slot);
        } else if (piece.fresh_end > piece.fresh_begin) {
            cache_.insert(key(piece), std::span(out.data() + piece.fresh_begin, out.data() + piece.fresh_end),
                          piece.start);
        }
    }
    if (rtl && blocks_.size() > 1) {
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first_glyph), out.end());
        std::size_t at = first_glyph;
        std::size_t block_end = out.size() - first_glyph;
        for (std::size_t b = blocks_.size(); b-- > 0;) {
            const std::size_t length = block_end - blocks_[b];
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(at),
                         out.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            block_end = blocks_[b];
        }
    }
}

std::size_t WordShaper::stretch_end(std::size_t first) const {
    const std::uint32_t start = pieces_[first].start;
    const auto new_and_within = [&](std::size_t k) {
        return pieces_[k].slot == WordCache::none && pieces_[k].end - start <= max_stretch_bytes;
    };
    std::size_t last = first + 1;
    while (last < pieces_.size()) {
        if (new_and_within(last)) {
            ++last;
        } else if (last + 1 < pieces_.size() && pieces_[last].end - pieces_[last].start <= bridged_piece_bytes &&
                   new_and_within(last + 1)) {
            last += 2;
        } else {
            break;
        }
    }
    return last;
}

void WordShaper::shape_stretch(const FontFace& face, std::string_view text, std::size_t first, std::size_t last,
                               bool rtl, hb_script_t script, std::vector<UnitGlyph>& out) {
    const std::uint32_t start = pieces_[first].start;
    const auto length = static_cast<int>(pieces_[last - 1].end - start);
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, text.data() + start, length, 0, length);
    hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, script);
    hb_buffer_set_language(buffer_, hb_language_get_default());
    hb_shape(face.hb_font(), buffer_, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);

    // Each glyph goes out and is assigned to its piece; clusters are monotone in visual
    // order, so the piece index only moves one way.
    break_state_.assign(last - first, 0);
    std::size_t k = rtl ? last - 1 : first;
    out.reserve(out.size() + count);
    for (unsigned int g = 0; g < count; ++g) {
        const std::uint32_t cluster = start + infos[g].cluster;
        const auto at = static_cast<std::uint32_t>(out.size());
        out.push_back({infos[g].codepoint, cluster, positions[g].x_advance, positions[g].x_offset, positions[g].y_offset});
        if (rtl) {
            while (k > first && cluster < pieces_[k].start) --k;
        } else {
            while (k + 1 < last && cluster >= pieces_[k].end) ++k;
        }
        Piece& piece = pieces_[k];
        std::uint8_t& state = break_state_[k - first];
        if ((state & has_glyphs) == 0) {
            piece.fresh_begin = at;
            state |= has_glyphs;
        }
        piece.fresh_end = at + 1;
        if (cluster == piece.start) {
            state |= starts_cluster;
            if ((hb_glyph_info_get_glyph_flags(&infos[g]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0) {
                state |= unsafe_break;
            }
        }
    }
    // A piece is a word worth keeping when the stretch may be cut at both of its edges: its
    // glyphs are then exactly those it has when shaped alone.
    const auto cuttable_before = [&](std::size_t piece) {
        return piece == first || piece == last ||
               break_state_[piece - first] == (has_glyphs | starts_cluster);
    };
    for (std::size_t piece = first; piece < last; ++piece) {
        Piece& p = pieces_[piece];
        const bool keep = p.slot == WordCache::none && (break_state_[piece - first] & has_glyphs) != 0 &&
                          p.end - p.start <= WordCache::max_word_bytes && cuttable_before(piece) &&
                          cuttable_before(piece + 1);
        if (!keep) {
            p.fresh_end = p.fresh_begin;
        }
    }
}

}  // namespace zal::render::text
