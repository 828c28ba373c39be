// The calling thread's word cache: how many words it holds and the memory it takes.
#include "engine_py/text/shaper_stats.h"

#include "engine_render/text/shaper.h"

namespace nb = nanobind;

namespace zal::py {

void bind_shaper_stats(nb::module_& module) {
    module.def(
        "_shaper_stats",
        [] {
            const render::text::ShaperLease shaper;
            const render::text::WordCache& words = shaper->word_cache();
            nb::dict stats;
            stats["words"] = words.word_count();
            stats["word_cache_bytes"] = words.memory_bytes();
            return stats;
        },
        "Words in the calling thread's shaping cache and the bytes the cache holds.");
}

}  // namespace zal::py
