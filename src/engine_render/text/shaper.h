// The per-thread shaper: a lazily created TextRenderer for measuring outside rendering
// (measure_text, terminal cell sizes during layout), brought up to date with the font
// registry on every use.
#pragma once

#include "engine_render/text/text_renderer.h"

namespace zal::render::text {

// Exclusive use of the calling thread's shaper for one measurement. Taking a second
// lease on the same thread while one is held is a programming error (internal fault).
class ShaperLease {
public:
    ShaperLease();
    ~ShaperLease();
    ShaperLease(const ShaperLease&) = delete;
    ShaperLease& operator=(const ShaperLease&) = delete;

    TextRenderer& operator*() const { return *renderer_; }
    TextRenderer* operator->() const { return renderer_; }

private:
    TextRenderer* renderer_;
};

}  // namespace zal::render::text
