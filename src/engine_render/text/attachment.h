// Characters that belong with the character before them (marks, joiners, variation
// selectors, skin tones): they keep its face and its shaping cluster.
#pragma once

#include <hb.h>

namespace zal::render::text {

bool attaches_to_previous(hb_unicode_funcs_t* unicode, char32_t c);

}  // namespace zal::render::text
