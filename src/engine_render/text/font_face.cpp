// HarfBuzz objects for one face, created on the font data's bytes without copying them.
#include "engine_render/text/font_face.h"

#include <algorithm>

namespace zal::render::text {

FontFace::FontFace(FontDataRef data, const FaceInfo& info) : data_(std::move(data)), info_(info) {
    const auto bytes = data_->bytes();
    // The blob borrows the bytes without copying. `data_` keeps them alive for as long as this
    // face exists.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face_ = hb_face_create(blob, info.index);
    // The blob can be released straight away because `hb_face_create` keeps its own reference to
    // it.
    hb_blob_destroy(blob);
    font_ = hb_font_create(face_);
    // Making the font immutable fixes its settings before it is shared through `hb_font()`.
    hb_font_make_immutable(font_);
    // Clamping to at least 1 keeps callers that scale by size / units_per_em from dividing by
    // zero.
    units_per_em_ = static_cast<float>(std::max(1u, hb_face_get_upem(face_)));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(font_, &extents);
    ascent_ = static_cast<float>(extents.ascender);
    // HarfBuzz reports the descender as negative, so it is negated to the positive below-baseline
    // value. A negative line gap is clamped to 0.
    descent_ = static_cast<float>(-extents.descender);
    line_gap_ = static_cast<float>(std::max<hb_position_t>(0, extents.line_gap));
    if (ascent_ + descent_ <= 0.0f) {
        // Broken vertical metrics would give zero-height lines; fall back to the em box.
        ascent_ = units_per_em_ * 0.8f;
        descent_ = units_per_em_ * 0.2f;
    }
    // Coverage for the first 128 code points is precomputed. A nominal glyph of 0 (.notdef) counts
    // as not covered, both here and in `covers`.
    for (char32_t c = 0; c < covers_ascii_.size(); ++c) {
        hb_codepoint_t glyph = 0;
        covers_ascii_[c] = hb_font_get_nominal_glyph(font_, c, &glyph) != 0 && glyph != 0;
    }
}

FontFace::~FontFace() {
    hb_font_destroy(font_);
    hb_face_destroy(face_);
}

bool FontFace::covers(char32_t codepoint) const {
    if (codepoint < covers_ascii_.size()) {
        return covers_ascii_[codepoint];
    }
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font_, codepoint, &glyph) != 0 && glyph != 0;
}

}  // namespace zal::render::text
