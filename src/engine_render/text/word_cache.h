// Shaped words remembered by face, script, direction and text in a fixed amount of memory:
// a set-associative index (least recently used way evicted) over a ring of glyph data
// that words still in use are moved forward in, so a stream of new words only displaces
// the words nobody asks for.
#pragma once

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine_render/text/face_info.h"

namespace zal::render::text {

struct UnitGlyph {
    std::uint32_t id = 0;
    std::uint32_t cluster = 0;  // byte offset of the glyph's cluster
    std::int32_t x_advance = 0;  // design units
    std::int32_t x_offset = 0;
    std::int32_t y_offset = 0;
    bool operator==(const UnitGlyph&) const = default;
};

struct WordKey {
    WordKey(FaceIndex face, hb_script_t script, bool rtl, std::string_view text);

    FaceIndex face;
    hb_script_t script;
    bool rtl;
    std::string_view text;
    std::uint64_t hash;
};

class WordCache {
public:
    // Longer words are not kept: they are mostly one-off text.
    static constexpr std::size_t max_word_bytes = 48;

    using Slot = std::uint32_t;
    static constexpr Slot none = 0xFFFFFFFFu;

    // The word's slot, counted as a use, or `none`. Only `keep` and `insert` move or
    // overwrite data, so a slot found stays readable until one of them runs.
    Slot find(const WordKey& key);
    // Appends the slot's glyphs with clusters moved by `cluster_base`.
    void append(Slot slot, std::uint32_t cluster_base, std::vector<UnitGlyph>& out) const;
    // Moves a word that was just used away from the part of the ring written next.
    void keep(Slot slot);
    // Remembers a word's glyphs, whose clusters count from `cluster_base`. Words over the
    // byte limit, and glyphs the compact stored form cannot hold exactly, are not kept.
    void insert(const WordKey& key, std::span<const UnitGlyph> glyphs, std::uint32_t cluster_base);

    // Words currently readable.
    std::size_t word_count() const;
    // Memory held: fixed once the first word is stored.
    std::size_t memory_bytes() const;

private:
    struct StoredGlyph {  // UnitGlyph with the cluster relative to the word
        std::uint16_t id;
        std::uint8_t cluster;
        std::uint8_t unused;
        std::int32_t x_advance;
        std::int16_t x_offset;
        std::int16_t y_offset;
    };
    struct Entry {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;  // of the word's text in the ring; its glyphs follow
        std::uint32_t lap = 0;     // the ring lap the data was written in; 0 for an empty entry
        std::uint32_t last_use = 0;
        hb_script_t script = HB_SCRIPT_INVALID;
        FaceIndex face = 0;
        std::uint8_t text_size = 0;
        std::uint8_t glyph_count = 0;
        bool rtl = false;
    };

    static std::size_t stored_size(std::size_t text_size, std::size_t glyph_count);
    bool readable(const Entry& entry) const;
    bool matches(const Entry& entry, const WordKey& key) const;
    Entry* ways(std::uint64_t hash);
    // Room for `size` bytes at the ring's head; what was there is no longer readable.
    std::uint32_t allocate(std::size_t size);

    std::vector<Entry> entries_;  // sets of `ways_per_set`, allocated with the ring on first insert
    std::vector<std::byte> ring_;
    std::uint32_t head_ = 0;
    std::uint32_t lap_ = 1;
    std::uint32_t clock_ = 0;
};

}  // namespace zal::render::text
