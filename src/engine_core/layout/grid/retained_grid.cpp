// The holder of a grid container's retained placement.
#include "engine_core/layout/grid/retained_grid.h"

namespace zal::core::layout {

RetainedGridSlot::RetainedGridSlot() = default;
// Copying a slot copies none of the retained grid: the copy starts empty, so the copied container
// has no earlier run to reuse.
RetainedGridSlot::RetainedGridSlot(const RetainedGridSlot&) {}
RetainedGridSlot::RetainedGridSlot(RetainedGridSlot&&) noexcept = default;
// Copy-assignment likewise drops this slot's retained grid rather than taking the other's.
RetainedGridSlot& RetainedGridSlot::operator=(const RetainedGridSlot&) {
    grid_.reset();
    return *this;
}
RetainedGridSlot& RetainedGridSlot::operator=(RetainedGridSlot&&) noexcept = default;
RetainedGridSlot::~RetainedGridSlot() = default;

// Creates the retained grid on first use; later calls return the same object.
RetainedGrid& RetainedGridSlot::ensure() {
    if (!grid_) grid_ = std::make_unique<RetainedGrid>();
    return *grid_;
}

}  // namespace zal::core::layout
