// Shapes a run through a cache of words. Runs are split into pieces at spaces, where no
// shaping context (joining, ligatures, kerning in our faces) carries across; pieces seen
// before come from the cache, and each stretch of new pieces is shaped in one HarfBuzz
// call, then cut into words where HarfBuzz reports a break to be safe. Glyphs are kept in
// design units so one entry serves every font size.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine_render/text/font_collection.h"
#include "engine_render/text/word_cache.h"

namespace zal::render::text {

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

    const WordCache& cache() const { return cache_; }

private:
    struct Piece {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        WordCache::Slot slot = WordCache::none;
        // Where its glyphs landed in the output when it was shaped in a stretch and both
        // of its edges are safe breaks there; `fresh_end` == `fresh_begin` otherwise.
        std::uint32_t fresh_begin = 0;
        std::uint32_t fresh_end = 0;
    };

    void split(const FontFace& face, std::string_view text, std::uint32_t start, std::uint32_t end);
    std::size_t stretch_end(std::size_t first) const;
    void shape_stretch(const FontFace& face, std::string_view text, std::size_t first, std::size_t last, bool rtl,
                       hb_script_t script, std::vector<UnitGlyph>& out);

    hb_buffer_t* buffer_;
    hb_unicode_funcs_t* unicode_;
    WordCache cache_;
    std::vector<Piece> pieces_;
    std::vector<std::uint32_t> blocks_;  // output offsets where each cached word or stretch starts
    std::vector<std::uint8_t> break_state_;  // per piece of the stretch being shaped
};

}  // namespace zal::render::text
