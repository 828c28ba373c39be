// libunibreak 1.1 aborts on an assertion when a regional indicator (flag letter) follows
// a combining mark anywhere earlier in the text. Flag letters are handed to it as a
// letter of the same UTF-8 length instead, which keeps pairs of them unbroken.
#include "engine_render/text/break_opportunities.h"

#include <linebreak.h>

#include <mutex>

#include "engine_render/text/plain_breaks.h"

namespace zal::render::text {

namespace {

// U+1F1E6..U+1F1FF encode as F0 9F 87 A6..BF.
bool is_regional_indicator_at(std::string_view text, std::size_t i) {
    return i + 3 < text.size() && static_cast<unsigned char>(text[i]) == 0xF0 &&
           static_cast<unsigned char>(text[i + 1]) == 0x9F && static_cast<unsigned char>(text[i + 2]) == 0x87 &&
           static_cast<unsigned char>(text[i + 3]) >= 0xA6 && static_cast<unsigned char>(text[i + 3]) <= 0xBF;
}

// U+1D400 MATHEMATICAL BOLD CAPITAL A: line-break class AL, four bytes.
constexpr std::string_view stand_in = "\xF0\x9D\x90\x80";

}  // namespace

void find_break_opportunities(std::string_view text, std::vector<char>& breaks, std::string& scratch) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { init_linebreak(); });
    breaks.resize(text.size());
    if (find_plain_breaks(text, breaks)) {
        return;
    }
    std::string_view input = text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_regional_indicator_at(text, i)) {
            if (input.data() == text.data()) {
                scratch.assign(text);
                input = scratch;
            }
            scratch.replace(i, stand_in.size(), stand_in);
            i += 3;
        }
    }
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(input.data()), input.size(), nullptr, breaks.data());
}

}  // namespace zal::render::text
