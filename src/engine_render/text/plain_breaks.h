// Line-break opportunities of plain ASCII prose (letters, digits, spaces and common
// punctuation) from character pairs, as libunibreak gives them but without its per-character
// table search, which otherwise costs as much as the rest of laying out a cached paragraph.
#pragma once

#include <string_view>
#include <vector>

namespace zal::render::text {

// Fills breaks[i] for every byte of `text` (libunibreak's LINEBREAK_* values) and returns
// true when the text holds only those characters; returns false otherwise, leaving
// `breaks` to be filled by libunibreak.
bool find_plain_breaks(std::string_view text, std::vector<char>& breaks);

}  // namespace zal::render::text
