// Word-cached shaping against one HarfBuzz call per run, cold, warm and with known words
// in new places; and the word cache's bounds and eviction.
#include <gtest/gtest.h>

#include <hb.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine_render/text/font_collection.h"
#include "engine_render/text/shaping.h"
#include "engine_render/text/word_cache.h"
#include "engine_render/text/word_shaper.h"

using namespace zal::render::text;

namespace {

// These paths are not checked here; the face-count assertion in the corpus test names them when
// the count is not six.
const char* const devanagari_path = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
const char* const emoji_path = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// The built-in faces, then faces for the scripts and emoji they lack, found by fallback.
const FontCollection& corpus_fonts() {
    // The static is built on first use and shared by every test in this file. The two files' faces
    // are added after the built-in ones.
    static const FontCollection fonts = [] {
        FontCollection collection;
        for (const char* path : {devanagari_path, emoji_path}) {
            std::ifstream in(path, std::ios::binary);
            // Reads the whole file into owned bytes; scan_faces then fills in the faces from those
            // same bytes.
            FontSource source{FontData::from_owned({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}),
                              {}};
            source.faces = scan_faces(source.data->bytes());
            collection.add(source);
        }
        return collection;
    }();
    return fonts;
}

// One run as the engine itemises it: the face index, the direction, the script, and the byte range
// start..end of the text.
struct RunSpec {
    FaceIndex face = 0;
    bool rtl = false;
    hb_script_t script = HB_SCRIPT_COMMON;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The runs (face, direction, script, bytes) the engine itemises the text into.
std::vector<RunSpec> runs_of(std::string_view text, std::string_view family) {
    ShapingContext context;
    TextStyle style;
    style.family.assign(family);
    // The engine's own shaping is used only for where it splits the text into runs and which face,
    // script and level each run gets.
    const ShapedText shaped = shape_text(context, corpus_fonts(), text, style);
    std::vector<RunSpec> runs;
    for (const ShapedRun& run : shaped.runs) {
        // An odd bidi level means right-to-left. The byte range spans from the first cluster's
        // start to the end of the cluster before cluster_end.
        runs.push_back({run.face, (run.level & 1) != 0, run.script, shaped.clusters[run.cluster_begin].start,
                        shaped.clusters[run.cluster_end - 1].end});
    }
    return runs;
}

// Gives the reference result: the run's bytes shaped in one HarfBuzz call with the run's face,
// direction and script and the default language, with no word cache.
std::vector<UnitGlyph> one_call(std::string_view text, const RunSpec& run) {
    hb_buffer_t* buffer = hb_buffer_create();
    const auto length = static_cast<int>(run.end - run.start);
    // Only the run's slice goes into the buffer, so HarfBuzz clusters count from the slice start;
    // run.start is added back below.
    hb_buffer_add_utf8(buffer, text.data() + run.start, length, 0, length);
    hb_buffer_set_direction(buffer, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(corpus_fonts().face(run.face).hb_font(), buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    // The glyph positions are as many as the infos, so their count is not asked for again.
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    std::vector<UnitGlyph> glyphs;
    for (unsigned int g = 0; g < count; ++g) {
        glyphs.push_back({infos[g].codepoint, run.start + infos[g].cluster, positions[g].x_advance,
                          positions[g].x_offset, positions[g].y_offset});
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

// Shapes every itemised run with the word shaper and requires glyph-for-glyph equality with the
// one-call reference. The pass label shows whether the cold, warm or reordered stage failed.
void expect_like_one_call_per_run(WordShaper& words, std::string_view text, std::string_view family,
                                  const char* pass) {
    const std::vector<RunSpec> runs = runs_of(text, family);
    ASSERT_FALSE(runs.empty());
    for (const RunSpec& run : runs) {
        std::vector<UnitGlyph> glyphs;
        words.shape(corpus_fonts(), run.face, text, run.start, run.end, run.rtl, run.script, glyphs);
        // Each run's bytes and face are printed on mismatch, so a failure points at one run.
        EXPECT_EQ(glyphs, one_call(text, run)) << pass << ": bytes " << run.start << ".." << run.end << " face "
                                               << run.face;
    }
}

// Splits on any whitespace and rejoins in reverse with single spaces. "a  b c " becomes "c b a",
// so runs of spaces and leading or trailing spaces disappear.
std::string reversed_words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    std::reverse(words.begin(), words.end());
    std::string out;
    for (const std::string& word : words) {
        out += out.empty() ? "" : " ";
        out += word;
    }
    return out;
}

struct CorpusText {
    const char* name;
    const char* family;
    const char* text;
    bool cuts_into_words = true;  // false where the face is not known to shape spaces apart
};

// gtest calls this to print a parameter; it prints only the case's name instead of the whole text.
void PrintTo(const CorpusText& item, std::ostream* out) { *out << item.name; }

class TextWordShaper : public ::testing::TestWithParam<CorpusText> {};

}  // namespace

TEST_P(TextWordShaper, GlyphsMatchOneHarfBuzzCallPerRun) {
    // Fails with the names of the font packages when the corpus does not hold six faces.
    ASSERT_EQ(corpus_fonts().size(), 6u) << "fonts-noto-core and fonts-noto-color-emoji provide " << devanagari_path
                                         << " and " << emoji_path;
    const CorpusText item = GetParam();
    WordShaper words;
    expect_like_one_call_per_run(words, item.text, item.family, "cold");
    // Only corpora marked as cutting into words must leave words in the cache; the devanagari case
    // may leave none and is still compared.
    if (item.cuts_into_words) {
        EXPECT_GT(words.cache().word_count(), 0u);  // so the next passes read the cache
    }
    // The same text again, now served from words stored during the cold pass.
    expect_like_one_call_per_run(words, item.text, item.family, "warm");
    // Known words next to new neighbours, and the other way round.
    expect_like_one_call_per_run(words, reversed_words(item.text), item.family, "reordered");
}

// The lambda turns each case's name into the instance's test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Corpus, TextWordShaper,
    ::testing::Values(
        CorpusText{"latin_kerning_ligatures", "Roboto",
                   "AVAST Tea Time: office affluent flagship fjord. Wave To Yo, T. T P. LAVA \"quoted\" (paren) AV"},
        CorpusText{"latin_spaces", "Roboto", "  two  spaces   three T  T a\u00A0b end  "},
        CorpusText{"repeated_words", "Roboto", "the cat the dog the the cat"},
        CorpusText{"monospace", "Hack", "int main() { return 0; } // fi fl -> => != ==="},
        CorpusText{"marks_after_spaces", "Hack", "x \u0301y \u200Dz  \u0301\u0302 e\u0301 ok \uFE0F"},
        CorpusText{"arabic", "Roboto", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
                                       "\u0643\u064A\u0641 \u062D\u0627\u0644\u0643 \u0644\u0627 \u0627\u0644\u0644\u0647"},
        CorpusText{"arabic_with_numbers", "Roboto",
                   "\u0639\u0627\u0645 2024 \u0648 123.45 \u0641\u064A (\u0642\u0648\u0633) ok \u0646\u0635"},
        CorpusText{"devanagari", "Roboto", "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E "
                                           "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0939\u093F\u0928\u094D\u0926\u0940",
                   false},
        CorpusText{"emoji_zwj", "Roboto",
                   "family \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 and "
                   "\U0001F3F3\uFE0F\u200D\U0001F308 ok \U0001F44D\U0001F3FD \U0001F1E9\U0001F1EA end"},
        CorpusText{"mixed_fallback", "Roboto",
                   "Hello \u0645\u0631\u062D\u0628\u0627 world \u0928\u092E\u0938\u094D\u0924\u0947 "
                   "\u041F\u0440\u0438\u0432\u0435\u0442 1234 \U0001F600 done"},
        CorpusText{"long_words", "Roboto",
                   "pneumonoultramicroscopicsilicovolcanoconiosis and "
                   "supercalifragilisticexpialidocious_with_a_tail_longer_than_forty_eight_bytes short"}),
    [](const ::testing::TestParamInfo<CorpusText>& info) { return std::string(info.param.name); });

namespace {

// Makes one fake glyph per byte: id seed + i, cluster i, advance 500 + seed + i, no x offset, and
// y offset -i. For "id" with seed 70000, that gives ids 70000 and 70001.
std::vector<UnitGlyph> glyphs_of(std::string_view text, std::uint32_t seed) {
    std::vector<UnitGlyph> glyphs;
    for (std::uint32_t i = 0; i < text.size(); ++i) {
        glyphs.push_back({seed + i, i, static_cast<std::int32_t>(500 + seed + i), 0, -static_cast<std::int32_t>(i)});
    }
    return glyphs;
}

// Returns nothing on a miss, and the tests read an empty result as "not cached". On a hit, append
// adds cluster_base to each stored cluster, and keep is called on the slot.
std::vector<UnitGlyph> cached(WordCache& cache, const WordKey& key, std::uint32_t cluster_base = 0) {
    std::vector<UnitGlyph> glyphs;
    const WordCache::Slot slot = cache.find(key);
    if (slot != WordCache::none) {
        cache.append(slot, cluster_base, glyphs);
        cache.keep(slot);
    }
    return glyphs;
}

// A key for face 0, Latin script, left-to-right.
WordKey latin(std::string_view text) { return WordKey(0, HB_SCRIPT_LATIN, false, text); }

}  // namespace

TEST(TextWordCacheEntries, ReturnsGlyphsAsStoredWithClustersMoved) {
    WordCache cache;
    const std::vector<UnitGlyph> glyphs = glyphs_of("word", 7);
    cache.insert(latin("word"), glyphs, 0);
    std::vector<UnitGlyph> moved = glyphs;
    // The expected glyphs equal the stored ones with only the clusters shifted by the base of 100.
    for (UnitGlyph& glyph : moved) glyph.cluster += 100;
    EXPECT_EQ(cached(cache, latin("word"), 100), moved);
}

TEST(TextWordCacheEntries, KeyIsFaceScriptDirectionAndText) {
    WordCache cache;
    cache.insert(latin("word"), glyphs_of("word", 1), 0);
    // Changing any one of face, script, direction or text must miss, as the next lines do in turn.
    EXPECT_TRUE(cached(cache, WordKey(1, HB_SCRIPT_LATIN, false, "word")).empty());
    EXPECT_TRUE(cached(cache, WordKey(0, HB_SCRIPT_CYRILLIC, false, "word")).empty());
    EXPECT_TRUE(cached(cache, WordKey(0, HB_SCRIPT_LATIN, true, "word")).empty());
    EXPECT_TRUE(cached(cache, latin("wore")).empty());
    EXPECT_FALSE(cached(cache, latin("word")).empty());
}

TEST(TextWordCacheEntries, KeepsOnlyWhatItCanReturnExactly) {
    WordCache cache;
    // One byte over max_word_bytes, so this word must not be stored.
    const std::string long_word(WordCache::max_word_bytes + 1, 'x');
    cache.insert(latin(long_word), glyphs_of(long_word, 1), 0);
    // Glyph ids of 70000 and 70001, above 65535; the cache must refuse this word as well.
    std::vector<UnitGlyph> wide_id = glyphs_of("id", 70000);
    cache.insert(latin("id"), wide_id, 0);
    std::vector<UnitGlyph> far_mark = glyphs_of("mark", 1);
    // A single y offset of 40000 is enough for the whole word to be refused.
    far_mark[1].y_offset = 40000;
    cache.insert(latin("mark"), far_mark, 0);
    // None of the three inserts was kept.
    EXPECT_EQ(cache.word_count(), 0u);
    EXPECT_TRUE(cached(cache, latin("id")).empty());
    EXPECT_TRUE(cached(cache, latin("mark")).empty());
}

TEST(TextWordCacheEntries, WordsInUseOutliveAStreamOfNewWords) {
    WordCache cache;
    cache.insert(latin("hot"), glyphs_of("hot", 3), 0);
    cache.insert(latin("once"), glyphs_of("once", 4), 0);
    const std::size_t memory = cache.memory_bytes();
    for (std::uint32_t i = 0; i < 200000; ++i) {
        // The product wraps modulo 2^32. Because the multiplier is odd, every i below 2^32 gives a
        // different name, so each insert is a new word.
        const std::string word = "w" + std::to_string(i * 2654435761u);
        cache.insert(latin(word), glyphs_of(word, i % 1000), 0);
        // Every 1000 inserts "hot" is looked up, which also keeps it in use while "once" never is.
        if (i % 1000 == 0) {
            ASSERT_EQ(cached(cache, latin("hot")), glyphs_of("hot", 3)) << "after " << i << " new words";
        }
    }
    EXPECT_EQ(cached(cache, latin("hot")), glyphs_of("hot", 3));
    EXPECT_TRUE(cached(cache, latin("once")).empty());
    // After 200000 inserts the memory is what it was with two words, so eviction keeps the cache's
    // size fixed.
    EXPECT_EQ(cache.memory_bytes(), memory);
    EXPECT_GT(cache.word_count(), 1000u);
    // The most recent words are still there.
    const std::string last = "w" + std::to_string(199999u * 2654435761u);
    // The last word used i = 199999, so its glyph seed is 199999 % 1000 = 999.
    EXPECT_EQ(cached(cache, latin(last)), glyphs_of(last, 199999 % 1000));
}
