// Attachment by code point ranges and general category.
#include "engine_render/text/attachment.h"

namespace zal::render::text {

bool attaches_to_previous(hb_unicode_funcs_t* unicode, char32_t c) {
    if (c < 0x300) {  // no marks or joiners before the combining diacritics block
        return false;
    }
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
        (c >= 0x1F3FB && c <= 0x1F3FF)) {
        return true;
    }
    const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

}  // namespace zal::render::text
