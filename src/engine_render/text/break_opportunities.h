// UAX #14 line-break opportunities: plain prose by its own shortcut, everything else from
// libunibreak, guarded against its known failures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zal::render::text {

// breaks[i] describes the position after byte i (libunibreak's LINEBREAK_* values).
// `scratch` is reused storage.
void find_break_opportunities(std::string_view text, std::vector<char>& breaks, std::string& scratch);

}  // namespace zal::render::text
