// The process-wide font registry: fonts registered at run time, picked up by every
// text renderer. It only grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine_render/text/face_info.h"

namespace zal::render::text::fonts {

struct NoFontFacesFound {
    std::size_t byte_count;
    bool operator==(const NoFontFacesFound&) const = default;
};

// The family names the data contains (in file order, consecutive duplicates removed), or
// NoFontFacesFound. Identical bytes are stored once; registering them again returns the
// same names and leaves the generation alone.
std::variant<std::vector<std::string>, NoFontFacesFound> register_font(std::vector<std::uint8_t> bytes);

struct RegistrySnapshot {
    std::uint64_t generation;
    std::size_t count;                  // number of entries in the registry
    std::vector<FontSource> entries;     // the entries from the requested index on
};

RegistrySnapshot registered_since(std::size_t index);

// Lock-free: what renderers compare against each frame.
std::uint64_t generation();

}  // namespace zal::render::text::fonts
