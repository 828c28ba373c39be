// The word cache's index, ring and compact glyph form.
#include "engine_render/text/word_cache.h"

#include <cstring>
#include <limits>

namespace zal::render::text {

namespace {

// set_count must stay a power of two, because ways() selects a set by masking the hash with
// set_count - 1.
constexpr std::size_t ways_per_set = 8;
constexpr std::size_t set_count = 2048;  // 16,384 words
// The ring holds 1 MiB of word data. allocate wraps to offset 0 rather than splitting a word, so
// every offset stays below the ring size and fits the 32-bit Entry::offset.
constexpr std::size_t ring_bytes = std::size_t{1} << 20;

// Mixes the byte-wise hash with xor-shifts and multiplies so its low bits, which pick the set,
// depend on every input bit.
std::uint64_t finish_hash(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// For example, 5 rounds to 8, 8 stays 8 and 0 stays 0. Every stored size is therefore a multiple
// of 4, and so is every ring offset.
std::size_t round_up4(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

bool fits_int16(std::int32_t value) {
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

WordKey::WordKey(FaceIndex face, hb_script_t script, bool rtl, std::string_view text)
    : face(face), script(script), rtl(rtl), text(text) {
    // Face, script and direction are folded into the seed so the same text under another face or
    // direction usually lands elsewhere. matches() still compares every field, so collisions only
    // cost a probe.
    std::uint64_t h = 0xCBF29CE484222325ull ^ (std::uint64_t{face} << 40) ^ (std::uint64_t{script} << 1) ^ rtl;
    for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    hash = finish_hash(h);
}

// For example, a 5-byte word with 3 glyphs takes 8 text bytes followed by three StoredGlyph
// records.
std::size_t WordCache::stored_size(std::size_t text_size, std::size_t glyph_count) {
    return round_up4(text_size) + glyph_count * sizeof(StoredGlyph);
}

// lap_ starts at 1, so an entry with lap 0 (never written) is never readable. With lap_ 3 and
// head_ 1000, a lap-3 entry is readable, a lap-2 entry at offset 5000 is readable, one at 500 is
// not, and a lap-1 entry never is.
bool WordCache::readable(const Entry& entry) const {
    // Data of the previous lap survives beyond the head, which this lap has not reached.
    return entry.lap == lap_ || (entry.lap != 0 && entry.lap + 1 == lap_ && entry.offset >= head_);
}

// The hash alone proves nothing, so the stored text bytes are compared too. Checking text_size
// first keeps memcmp within the stored word.
bool WordCache::matches(const Entry& entry, const WordKey& key) const {
    return entry.face == key.face && entry.script == key.script && entry.rtl == key.rtl &&
           entry.text_size == key.text.size() &&
           std::memcmp(ring_.data() + entry.offset, key.text.data(), key.text.size()) == 0;
}

WordCache::Entry* WordCache::ways(std::uint64_t hash) {
    return entries_.data() + (hash & (set_count - 1)) * ways_per_set;
}

// entries_ is empty until the first insert. Bumping last_use protects the word from the
// least-recently-used choice in insert.
WordCache::Slot WordCache::find(const WordKey& key) {
    if (entries_.empty() || key.text.size() > max_word_bytes) {
        return none;
    }
    Entry* set = ways(key.hash);
    for (std::size_t way = 0; way < ways_per_set; ++way) {
        Entry& entry = set[way];
        if (entry.hash == key.hash && readable(entry) && matches(entry, key)) {
            entry.last_use = ++clock_;
            return static_cast<Slot>(&entry - entries_.data());
        }
    }
    return none;
}

void WordCache::append(Slot slot, std::uint32_t cluster_base, std::vector<UnitGlyph>& out) const {
    const Entry& entry = entries_[slot];
    // Records are copied out with memcpy rather than read in place. The cluster is rebased by
    // adding cluster_base, the word's position in the caller's text.
    const std::byte* glyphs = ring_.data() + entry.offset + round_up4(entry.text_size);
    for (std::size_t g = 0; g < entry.glyph_count; ++g) {
        StoredGlyph stored;
        std::memcpy(&stored, glyphs + g * sizeof(StoredGlyph), sizeof stored);
        out.push_back({stored.id, cluster_base + stored.cluster, stored.x_advance, stored.x_offset, stored.y_offset});
    }
}

void WordCache::keep(Slot slot) {
    Entry& entry = entries_[slot];
    // Bytes written since the word was: past half the ring, it is moved to the head, so a
    // word used at least that often is never overwritten.
    const std::size_t age = entry.lap == lap_ ? head_ - entry.offset : ring_.size() - entry.offset + head_;
    if (!readable(entry) || age < ring_.size() / 2) {
        return;
    }
    // The old copy lies ahead of the head, so the new one (at the head, or at the ring's
    // start after a wrap) is written before anything overwrites it.
    const std::size_t size = stored_size(entry.text_size, entry.glyph_count);
    const std::uint32_t from = entry.offset;
    const std::uint32_t to = allocate(size);
    // memmove is used because the new copy can overlap the old one when the word lies just past
    // the head.
    std::memmove(ring_.data() + to, ring_.data() + from, size);
    entry.offset = to;
    entry.lap = lap_;
}

void WordCache::insert(const WordKey& key, std::span<const UnitGlyph> glyphs, std::uint32_t cluster_base) {
    // Both limits keep counts inside the uint8 text_size and glyph_count fields.
    if (key.text.size() > max_word_bytes || glyphs.size() > std::numeric_limits<std::uint8_t>::max()) {
        return;
    }
    // One unrepresentable glyph rejects the whole word, so a stored word is never partial or
    // rounded.
    for (const UnitGlyph& glyph : glyphs) {
        if (glyph.id > std::numeric_limits<std::uint16_t>::max() || glyph.cluster < cluster_base ||
            glyph.cluster - cluster_base >= key.text.size() || !fits_int16(glyph.x_offset) ||
            !fits_int16(glyph.y_offset)) {
            return;
        }
    }
    // The index and ring are allocated together on the first insert. After that, memory_bytes no
    // longer changes.
    if (entries_.empty()) {
        entries_.resize(set_count * ways_per_set);
        ring_.resize(ring_bytes);
    }
    Entry* set = ways(key.hash);
    Entry* victim = nullptr;
    // The first unreadable way is preferred as victim. Among readable ways, the one with the
    // oldest last_use is taken; unsigned clock differences keep that order across clock_
    // wraparound. An identical word already present ends the insert.
    for (std::size_t way = 0; way < ways_per_set; ++way) {
        Entry& entry = set[way];
        if (!readable(entry)) {
            if (victim == nullptr || readable(*victim)) {
                victim = &entry;
            }
        } else if (entry.hash == key.hash && matches(entry, key)) {
            return;
        } else if (victim == nullptr || (readable(*victim) && clock_ - entry.last_use > clock_ - victim->last_use)) {
            victim = &entry;
        }
    }
    const std::uint32_t at = allocate(stored_size(key.text.size(), glyphs.size()));
    std::byte* data = ring_.data() + at;
    std::memcpy(data, key.text.data(), key.text.size());
    data += round_up4(key.text.size());
    for (const UnitGlyph& glyph : glyphs) {
        // These casts are exact because the loop above rejected every glyph out of range.
        const StoredGlyph stored{static_cast<std::uint16_t>(glyph.id), static_cast<std::uint8_t>(glyph.cluster - cluster_base),
                                 0, glyph.x_advance, static_cast<std::int16_t>(glyph.x_offset),
                                 static_cast<std::int16_t>(glyph.y_offset)};
        std::memcpy(data, &stored, sizeof stored);
        data += sizeof stored;
    }
    *victim = Entry{key.hash,
                    at,
                    lap_,
                    ++clock_,
                    key.script,
                    key.face,
                    static_cast<std::uint8_t>(key.text.size()),
                    static_cast<std::uint8_t>(glyphs.size()),
                    key.rtl};
}

std::uint32_t WordCache::allocate(std::size_t size) {
    // For example, head_ 1,048,500 and size 100 do not fit, so the tail is skipped, 0 is returned
    // and head_ becomes 100. The increment of lap_ leaves older-lap entries readable only past the
    // new head.
    if (head_ + size > ring_.size()) {
        head_ = 0;
        ++lap_;
    }
    const std::uint32_t at = head_;
    head_ += static_cast<std::uint32_t>(size);
    return at;
}

// This scans all 16,384 entries.
std::size_t WordCache::word_count() const {
    std::size_t count = 0;
    for (const Entry& entry : entries_) {
        count += readable(entry) ? 1 : 0;
    }
    return count;
}

std::size_t WordCache::memory_bytes() const {
    return entries_.capacity() * sizeof(Entry) + ring_.capacity();
}

}  // namespace zal::render::text
