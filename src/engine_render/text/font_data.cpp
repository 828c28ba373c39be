// Font data identities.
#include "engine_render/text/font_data.h"

#include <atomic>

namespace zal::render::text {

namespace {
// Ids start at 1. Relaxed ordering is enough because only uniqueness matters, not ordering against
// other memory.
std::atomic<std::uint64_t> next_font_data_id{1};
}

// A non-empty `owned` vector wins, and `bytes_` then spans it. This works because `owned_` is
// declared before `bytes_` and is already moved in. An empty `owned` falls back to the caller's
// span.
FontData::FontData(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t> owned)
    : owned_(std::move(owned)),
      bytes_(owned_.empty() ? bytes : std::span<const std::uint8_t>(owned_)),
      id_(next_font_data_id.fetch_add(1, std::memory_order_relaxed)) {}

std::shared_ptr<const FontData> FontData::from_static(std::span<const std::uint8_t> bytes) {
    // The constructor is private, so `make_shared` cannot reach it and `new` is used instead.
    return std::shared_ptr<const FontData>(new FontData(bytes, {}));
}

std::shared_ptr<const FontData> FontData::from_owned(std::vector<std::uint8_t> bytes) {
    return std::shared_ptr<const FontData>(new FontData({}, std::move(bytes)));
}

}  // namespace zal::render::text
