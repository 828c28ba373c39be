// HarfBuzz shaping behind a bounded word cache.
#include "engine_render/text/word_shaper.h"

#include "engine_core/support/utf8.h"

namespace zal::render::text {

namespace {

// Longer pieces are shaped every time: caching them would mostly hold one-off text.
constexpr std::size_t cacheable_piece_bytes = 48;
// The cache starts over beyond this many words.
constexpr std::size_t word_cache_limit = 16384;

void append_raw(std::string& key, const void* data, std::size_t size) {
    key.append(static_cast<const char*>(data), size);
}

}  // namespace

WordShaper::WordShaper() : buffer_(hb_buffer_create()) {}

WordShaper::~WordShaper() { hb_buffer_destroy(buffer_); }

void WordShaper::shape(const FontCollection& fonts, FaceIndex face_index, std::string_view text, std::uint32_t start,
                       std::uint32_t end, bool rtl, hb_script_t script, std::vector<UnitGlyph>& out) {
    // Pieces: cut between a space and a non-space character wherever the face shapes the
    // two sides the same apart as together.
    const FontFace& face = fonts.face(face_index);
    const SpaceContext& spaces = face.space_context();
    pieces_.clear();
    std::uint32_t cut = start;
    for (std::uint32_t at = start + 1; at < end; ++at) {
        const bool left_space = text[at - 1] == ' ';
        if (left_space == (text[at] == ' ')) {
            continue;
        }
        const std::size_t other = left_space ? at : core::utf8::floor_boundary(text, at - 1);
        if (spaces.separable(core::utf8::decode(text, other))) {
            pieces_.emplace_back(cut, at);
            cut = at;
        }
    }
    pieces_.emplace_back(cut, end);
    // Right-to-left text is laid out with its last piece leftmost.
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const auto [piece_start, piece_end] = pieces_[rtl ? pieces_.size() - 1 - k : k];
        const std::string_view piece = text.substr(piece_start, piece_end - piece_start);
        const std::vector<UnitGlyph>* glyphs = nullptr;
        if (piece.size() <= cacheable_piece_bytes) {
            key_.clear();
            append_raw(key_, &face_index, sizeof face_index);
            append_raw(key_, &script, sizeof script);
            key_ += rtl ? 'r' : 'l';
            key_ += piece;
            auto found = words_.find(key_);
            if (found == words_.end()) {
                if (words_.size() >= word_cache_limit) {
                    words_.clear();
                }
                std::vector<UnitGlyph> shaped;
                shape_piece(face, piece, rtl, script, shaped);
                found = words_.emplace(key_, std::move(shaped)).first;
            }
            glyphs = &found->second;
        } else {
            piece_glyphs_.clear();
            shape_piece(face, piece, rtl, script, piece_glyphs_);
            glyphs = &piece_glyphs_;
        }
        for (UnitGlyph glyph : *glyphs) {
            glyph.cluster += piece_start;
            out.push_back(glyph);
        }
    }
}

void WordShaper::shape_piece(const FontFace& face, std::string_view piece, bool rtl, hb_script_t script,
                             std::vector<UnitGlyph>& out) {
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, piece.data(), static_cast<int>(piece.size()), 0, static_cast<int>(piece.size()));
    hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, script);
    hb_buffer_set_language(buffer_, hb_language_get_default());
    hb_shape(face.hb_font(), buffer_, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
    out.reserve(out.size() + count);
    for (unsigned int g = 0; g < count; ++g) {
        out.push_back({infos[g].codepoint, infos[g].cluster, positions[g].x_advance, positions[g].x_offset,
                       positions[g].y_offset});
    }
}

}  // namespace zal::render::text
