// What a collection needs to know about one face of a font file before using it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine_render/text/font_data.h"

namespace zal::render::text {

// A face's position in a renderer's font collection; stable, since collections only grow.
using FaceIndex = std::uint16_t;

struct FaceInfo {
    std::uint32_t index = 0;  // face index inside a font collection file
    std::string family;       // typographic family, else the legacy family name
    float weight = 400.0f;
    bool italic = false;
};

// Font data with its parsed faces: what collections are built from.
struct FontSource {
    FontDataRef data;
    std::vector<FaceInfo> faces;
};

// Every parseable face of a TrueType/OpenType font or collection, in file order; empty when
// the bytes hold no usable face.
std::vector<FaceInfo> scan_faces(std::span<const std::uint8_t> bytes);

}  // namespace zal::render::text
