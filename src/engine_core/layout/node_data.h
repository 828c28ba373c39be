// What the layout engine keeps per node: cached results, the computed boxes, the dirty flag.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine_core/layout/geometry.h"

namespace zal::core::layout {

// Whether a run only measures the node or also places its descendants.
enum class RunMode : uint8_t { measure, perform };

// The constraints a node is laid out under; equal inputs give equal results.
struct LayoutInput {
    OptSize known;                       // border-box sizes fixed by the parent
    OptSize parent_size;                 // basis of the node's own percentages
    Size<AvailableSpace> available;      // border-box space for sizes left to content
    bool content_only = false;           // ignore the node's own size properties
    bool height_from_content = false;    // the known height is content-sized: not a basis for percentages
    bool want_baseline = false;          // a measurement must also find the first baseline
    bool operator==(const LayoutInput&) const = default;
};

struct LayoutOutput {
    Size<float> size;
    std::optional<float> first_baseline;  // from the top of the border box
};

// Min-content and max-content border-box widths for one percentage basis.
struct IntrinsicWidths {
    float min = 0.0f;
    float max = 0.0f;
};

struct LayoutCache {
    static constexpr size_t measure_slots = 6;
    struct Entry {
        LayoutInput input;
        LayoutOutput output;
        bool valid = false;
    };
    Entry performed;                                // the last placement of descendants
    std::array<Entry, measure_slots> measured;      // recent measurements, round robin
    uint8_t next_slot = 0;
    bool has_intrinsic = false;
    std::optional<float> intrinsic_basis;
    IntrinsicWidths intrinsic;

    void clear() { *this = LayoutCache{}; }
};

struct RetainedGrid;

// Holds a grid container's record of its last placement (grid/retained_grid.h). A copy starts
// without one, so a copied tree places its grids afresh.
class RetainedGridSlot {
public:
    RetainedGridSlot();
    RetainedGridSlot(const RetainedGridSlot&);
    RetainedGridSlot(RetainedGridSlot&&) noexcept;
    RetainedGridSlot& operator=(const RetainedGridSlot&);
    RetainedGridSlot& operator=(RetainedGridSlot&&) noexcept;
    ~RetainedGridSlot();

    RetainedGrid* get() const { return grid_.get(); }
    RetainedGrid& ensure();

private:
    std::unique_ptr<RetainedGrid> grid_;
};

struct LayoutNodeData {
    LayoutCache cache;
    RetainedGridSlot retained_grid;
    uint32_t grid_item = UINT32_MAX;  // index among its grid parent's items when last placed
    LayoutBox unrounded;       // relative to the parent's border box
    LayoutBox rounded;         // whole pixels, edges rounded in window space
    float rounded_at_x = NAN;  // unrounded absolute origin when `rounded` was computed
    float rounded_at_y = NAN;
    bool dirty = true;         // style or children changed since the last run
    bool placed = false;       // box written by the current run and not rounded yet
};

}  // namespace zal::core::layout
