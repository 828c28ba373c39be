// A renderer's font collection: faces by family, style matching and per-character
// fallback across the whole collection. No system fonts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine_render/text/face_info.h"
#include "engine_render/text/font_face.h"

namespace zal::render::text {

// Skew of the oblique face synthesised when a family has no italic, in degrees.
inline constexpr float synthetic_oblique_degrees = 14.0f;

struct FaceMatch {
    FaceIndex face = 0;
    bool synthetic_italic = false;
};

class FontCollection {
public:
    // Starts with the built-in faces.
    FontCollection();

    void add(const FontSource& source);

    // The face of `family` closest to the weight and slant; an unknown family resolves to
    // the collection's first face (Roboto). Family names compare case-insensitively.
    FaceMatch match(std::string_view family, float weight, bool italic) const;

    // The face that shows `codepoint` for text styled with `primary`: the primary face when
    // it covers the character, else the first face of the collection that does, else the
    // primary face (which then shows its missing-glyph box).
    FaceIndex fallback(char32_t codepoint, FaceIndex primary) const;

    const FontFace& face(FaceIndex index) const { return *faces_[index]; }
    std::size_t size() const { return faces_.size(); }

private:
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::unordered_map<std::string, std::vector<FaceIndex>> families_;  // lower-cased name
};

}  // namespace zal::render::text
