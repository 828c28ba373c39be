// Font file bytes with a process-unique identity: what faces, glyph runs and the
// glyph rasteriser refer to. Font data is never freed once a collection holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zal::render::text {

class FontData {
public:
    // Bytes that live for the whole process (the built-in faces): not copied.
    static std::shared_ptr<const FontData> from_static(std::span<const std::uint8_t> bytes);
    // Bytes handed over by the caller (registered fonts).
    static std::shared_ptr<const FontData> from_owned(std::vector<std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Unique per FontData object for the life of the process; suitable as a cache key.
    std::uint64_t id() const { return id_; }

private:
    FontData(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t> owned);

    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> bytes_;
    std::uint64_t id_;
};

using FontDataRef = std::shared_ptr<const FontData>;

}  // namespace zal::render::text
