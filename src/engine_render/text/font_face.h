// One face of a collection: its HarfBuzz font (shaping, coverage) and vertical metrics.
#pragma once

#include <hb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine_render/text/face_info.h"
#include "engine_render/text/font_data.h"
#include "engine_render/text/space_context.h"

namespace zal::render::text {

class FontFace {
public:
    FontFace(FontDataRef data, const FaceInfo& info);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontDataRef& data() const { return data_; }
    const FaceInfo& info() const { return info_; }
    // Unscaled: the font works in design units; callers scale by size / units_per_em.
    hb_font_t* hb_font() const { return font_; }
    float units_per_em() const { return units_per_em_; }
    // In design units, both positive (descent below the baseline).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float line_gap() const { return line_gap_; }

    bool covers(char32_t codepoint) const;

    // Computed on first use: only faces that shape text with spaces need it.
    const SpaceContext& space_context() const {
        if (!space_context_) space_context_.emplace(font_);
        return *space_context_;
    }

private:
    FontDataRef data_;
    FaceInfo info_;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    float units_per_em_ = 1000.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float line_gap_ = 0.0f;
    std::array<bool, 128> covers_ascii_{};  // answered without a cmap lookup
    mutable std::optional<SpaceContext> space_context_;
};

}  // namespace zal::render::text
