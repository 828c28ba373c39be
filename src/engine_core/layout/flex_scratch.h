// Per-depth scratch storage of the flexbox algorithm, reused across runs.
#pragma once

#include <vector>

#include "engine_core/layout/algorithms.h"

namespace zal::core::layout {

struct FlexItem {
    NodeRef node = 0;
    const LayoutStyle* style = nullptr;
    Edges<float> margin;
    Edges<bool> margin_auto;
    float pb_main = 0, pb_cross = 0;
    std::optional<float> size_main, size_cross, min_main, min_cross, max_main, max_cross;
    bool cross_auto = true;  // the cross size property is auto (stretchable)
    ItemAlign align = ItemAlign::stretch;
    float grow = 0, shrink = 1;
    float base = 0, hyp_main = 0, resolved_min_main = 0, target_main = 0;
    float hyp_cross = 0, target_cross = 0;
    float violation = 0;
    bool frozen = false;
    bool stretched = false;
    float ascent = 0;  // baseline from the outer cross start
    float main_pos = 0, cross_pos = 0;
    size_t line = 0;
};

struct FlexLine {
    size_t begin = 0, end = 0;
    float cross = 0;
    float offset = 0;
    float max_ascent = 0;
};

struct FlexScratch {
    std::vector<FlexItem> items;
    std::vector<FlexLine> lines;
};

}  // namespace zal::core::layout
