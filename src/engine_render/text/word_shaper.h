// Shapes a run a word at a time, remembering shaped words. Runs are split at spaces,
// where no shaping context (joining, ligatures, kerning in our faces) carries across, and
// glyphs are kept in design units so one entry serves every font size.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine_render/text/font_collection.h"

namespace zal::render::text {

struct UnitGlyph {
    std::uint32_t id = 0;
    std::uint32_t cluster = 0;  // byte offset of the glyph's cluster
    std::int32_t x_advance = 0;  // design units
    std::int32_t x_offset = 0;
    std::int32_t y_offset = 0;
};

class WordShaper {
public:
    WordShaper();
    ~WordShaper();
    WordShaper(const WordShaper&) = delete;
    WordShaper& operator=(const WordShaper&) = delete;

    // Appends the glyphs of text[start, end) in visual order, clusters as offsets into
    // `text`.
    void shape(const FontCollection& fonts, FaceIndex face, std::string_view text, std::uint32_t start,
               std::uint32_t end, bool rtl, hb_script_t script, std::vector<UnitGlyph>& out);

private:
    void shape_piece(const FontFace& face, std::string_view piece, bool rtl, hb_script_t script,
                     std::vector<UnitGlyph>& out);

    hb_buffer_t* buffer_;
    std::unordered_map<std::string, std::vector<UnitGlyph>> words_;
    std::string key_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces_;
    std::vector<UnitGlyph> piece_glyphs_;
};

}  // namespace zal::render::text
