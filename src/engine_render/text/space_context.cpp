// Space participation: from the layout tables first, then by shaping Latin-1 pairs.
#include "engine_render/text/space_context.h"

#include <hb-ot.h>

#include <string>
#include <vector>

namespace zal::render::text {

namespace {

// Reports whether the glyph `space` appears anywhere in the inputs or contexts of any GSUB or GPOS
// lookup. The three sets are created once and cleared before each lookup, so each test sees only
// that lookup's glyphs.
bool space_in_lookups(hb_face_t* face, hb_codepoint_t space) {
    hb_set_t* before = hb_set_create();
    hb_set_t* input = hb_set_create();
    hb_set_t* after = hb_set_create();
    bool found = false;
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        const unsigned int count = hb_ot_layout_table_get_lookup_count(face, table);
        // Once `found` is set, this condition also ends the GPOS pass at once, so no further
        // lookups are collected.
        for (unsigned int lookup = 0; lookup < count && !found; ++lookup) {
            hb_set_clear(before);
            hb_set_clear(input);
            hb_set_clear(after);
            // The output set is not collected. Only glyphs a lookup matches on (backtrack, input,
            // lookahead) count here.
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, before, input, after, nullptr);
            found = hb_set_has(before, space) || hb_set_has(input, space) || hb_set_has(after, space);
        }
    }
    hb_set_destroy(before);
    hb_set_destroy(input);
    hb_set_destroy(after);
    return found;
}

// Glyph ids and x advances in buffer order. Comparing both catches a substitution and a kern
// alike.
struct Shaped {
    std::vector<hb_codepoint_t> glyphs;
    std::vector<hb_position_t> advances;
    bool operator==(const Shaped&) const = default;
};

class PairShaper {
public:
    explicit PairShaper(hb_font_t* font) : font_(font), buffer_(hb_buffer_create()) {}
    ~PairShaper() { hb_buffer_destroy(buffer_); }

    // Appends to `out` without clearing it, so successive calls build one concatenated result.
    void shape(const std::u32string& text, Shaped& out) {
        hb_buffer_clear_contents(buffer_);
        hb_buffer_add_utf32(buffer_, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                            0, static_cast<int>(text.size()));
        // Every pair is shaped as left-to-right Latin in the default language.
        hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
        hb_buffer_set_language(buffer_, hb_language_get_default());
        hb_shape(font_, buffer_, nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
        for (unsigned int i = 0; i < count; ++i) {
            out.glyphs.push_back(infos[i].codepoint);
            out.advances.push_back(positions[i].x_advance);
        }
    }

    // Shaping the pair whole gives the same glyphs as shaping each side alone.
    bool separable(const std::u32string& left, const std::u32string& right) {
        // `parts` collects `left` and then `right`, shaped separately. It differs from `whole` if
        // a lookup acts across the boundary, for example a kern between "T" and a space.
        Shaped whole, parts;
        shape(left + right, whole);
        shape(left, parts);
        shape(right, parts);
        return whole == parts;
    }

private:
    hb_font_t* font_;
    hb_buffer_t* buffer_;
};

}  // namespace

// Unless the font has a space glyph that some lookup mentions, `space_free_` stays true and no
// characters are checked.
SpaceContext::SpaceContext(hb_font_t* font) {
    hb_codepoint_t space = 0;
    if (!hb_font_get_nominal_glyph(font, ' ', &space) || !space_in_lookups(hb_font_get_face(font), space)) {
        return;
    }
    space_free_ = false;
    PairShaper shaper(font);
    const std::u32string blank = U" ";
    // Starts at 0x21, past the controls and the space itself, and runs up to 0xFF.
    for (char32_t c = 0x21; c < checked_.size(); ++c) {
        // DEL, the C1 controls and the no-break space are skipped, so their bits stay false and
        // they are never separable.
        if (c >= 0x7F && c < 0xA1) {
            continue;
        }
        const std::u32string letter(1, c);
        // A character passes only if it is unaffected with the space on its right and on its left.
        checked_[c] = shaper.separable(letter, blank) && shaper.separable(blank, letter);
    }
}

}  // namespace zal::render::text
