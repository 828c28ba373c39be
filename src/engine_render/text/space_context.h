// Whether shaping a face's text may be split at spaces without changing its glyphs:
// faces whose lookups never mention the space glyph split anywhere; others (Roboto kerns
// "T" against a space) only next to characters checked to be unaffected.
#pragma once

#include <hb.h>

#include <bitset>

namespace zal::render::text {

class SpaceContext {
public:
    explicit SpaceContext(hb_font_t* font);

    // True when a run may be cut between a space and `neighbour` (on either side).
    bool separable(char32_t neighbour) const {
        if (space_free_) return true;
        return neighbour < checked_.size() && checked_[neighbour];
    }

private:
    bool space_free_ = true;
    std::bitset<0x100> checked_;  // Latin-1 characters shaped the same next to a space
};

}  // namespace zal::render::text
