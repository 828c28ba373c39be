// Thread-local shaper storage.
#include "engine_render/text/shaper.h"

#include <memory>

#include "engine_core/support/log.h"

namespace zal::render::text {

namespace {
// There is one renderer per thread, created on the first lease and kept for the thread's life; the
// flag marks a lease in progress.
thread_local std::unique_ptr<TextRenderer> thread_shaper;
thread_local bool thread_shaper_leased = false;
}  // namespace

ShaperLease::ShaperLease() {
    if (thread_shaper_leased) {
        core::log::internal_fault("the text shaper was re-entered on the thread that is using it");
    }
    if (!thread_shaper) {
        thread_shaper = std::make_unique<TextRenderer>();
    }
    thread_shaper_leased = true;
    renderer_ = thread_shaper.get();
    // Syncing on every lease lets this thread's renderer see fonts registered since its last use.
    renderer_->sync_registered_fonts();
}

ShaperLease::~ShaperLease() { thread_shaper_leased = false; }

}  // namespace zal::render::text
