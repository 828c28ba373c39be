// Font registry storage: a mutex-guarded list plus an atomic generation counter.
#include "engine_render/text/font_registry.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zal::render::text::fonts {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<FontSource> entries;
    std::atomic<std::uint64_t> generation{0};
};

// The function-local static is created on first use, so registration works no matter the order of
// static initialisation.
Registry& registry() {
    static Registry instance;
    return instance;
}

// Only adjacent repeats are collapsed: families A, A, B, A give A, B, A.
std::vector<std::string> family_names(const std::vector<FaceInfo>& faces) {
    std::vector<std::string> names;
    for (const FaceInfo& face : faces) {
        if (names.empty() || names.back() != face.family) {
            names.push_back(face.family);
        }
    }
    return names;
}

}  // namespace

std::variant<std::vector<std::string>, NoFontFacesFound> register_font(std::vector<std::uint8_t> bytes) {
    // The size is recorded before `bytes` can be moved into the registry, so a failure report
    // still carries it.
    const std::size_t byte_count = bytes.size();
    // Scanning happens before the lock is taken, so parsing fonts does not block other registry
    // callers.
    std::vector<FaceInfo> faces = scan_faces(bytes);
    if (faces.empty()) {
        return NoFontFacesFound{byte_count};
    }
    std::vector<std::string> names = family_names(faces);

    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    const bool known = std::any_of(reg.entries.begin(), reg.entries.end(), [&](const FontSource& entry) {
        return std::ranges::equal(entry.data->bytes(), bytes);
    });
    // Byte-identical data is stored only once and does not bump the generation, but its family
    // names are still returned.
    if (!known) {
        reg.entries.push_back({FontData::from_owned(std::move(bytes)), std::move(faces)});
        // This release pairs with the acquire in `generation()`, so a reader that sees the new
        // value also sees the pushed entry.
        reg.generation.fetch_add(1, std::memory_order_release);
    }
    return names;
}

RegistrySnapshot registered_since(std::size_t index) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    // The generation is read under the same lock as the entries, so the snapshot's generation,
    // count and entries all agree. The returned count can be passed back as the next `index` to
    // fetch only newer entries.
    RegistrySnapshot snapshot{reg.generation.load(std::memory_order_relaxed), reg.entries.size(), {}};
    if (index < reg.entries.size()) {
        snapshot.entries.assign(reg.entries.begin() + static_cast<std::ptrdiff_t>(index), reg.entries.end());
    }
    return snapshot;
}

std::uint64_t generation() {
    return registry().generation.load(std::memory_order_acquire);
}

}  // namespace zal::render::text::fonts
