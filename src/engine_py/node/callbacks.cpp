#include "engine_py/node/callbacks.h"

namespace zal::py::node_callbacks {

using core::layout::AvailableSpace;

void layout(const WindowShared& shared, core::NodeId root, core::layout::Size<AvailableSpace> available) {
    shared.tree.borrow_mut()->compute_layout(root, available);
}

void layout_from_top(const WindowShared& shared, core::NodeId node) {
    core::NodeId top;
    core::layout::Size<AvailableSpace> available;
    {
        auto tree = shared.tree.borrow();
        top = tree->root_of(node);
        const auto& size = tree->get(top)->layout_style.size;
        const auto offer = [](const core::layout::Dimension& d) {
            return d.unit == core::layout::Dimension::Unit::length ? AvailableSpace::definite(d.value)
                                                                    : AvailableSpace::max_content();
        };
        available = {offer(size.width), offer(size.height)};
    }
    layout(shared, top, available);
}

}  // namespace zal::py::node_callbacks
