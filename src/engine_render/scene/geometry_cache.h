// Per-node rounded-rectangle outlines (one fill and one border per node), rebuilt only
// when the node's size, radii or inset change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine_core/geometry/path_shapes.h"
#include "engine_core/node.h"
#include "engine_core/node_id.h"

namespace zal::render {

// The numbers an outline was built from; equal only when the tag and every number are.
struct RectPathParams {
    enum class Tag : std::uint8_t { uniform_fill, per_corner_fill, uniform_border, per_corner_border };
    Tag tag = Tag::uniform_fill;
    std::array<double, 7> numbers{};
    bool operator==(const RectPathParams&) const = default;
};

class GeometryCache {
public:
    using Outline = core::geometry::PathData;

    // The box (0, 0, width, height), each radius |r| limited to half the smaller side.
    const Outline& rounded_rect_fill(core::NodeId id, double width, double height, double radius);
    const Outline& rounded_rect_fill_per_corner(core::NodeId id, const core::CornerRadii& radii,
                                                double width, double height);
    // The box inset by `inset` on every side; the caller passes the border's radius.
    const Outline& rounded_rect_border(core::NodeId id, double width, double height,
                                       double radius, double inset);
    // The box inset by `inset`; each corner radius max(r − inset, 0), limited as above.
    const Outline& rounded_rect_border_per_corner(core::NodeId id, const core::CornerRadii& radii,
                                                  double width, double height, double inset);

    // Drops the outlines of every node `keep` rejects (nodes that no longer exist).
    void retain(const std::function<bool(core::NodeId)>& keep);
    std::size_t size() const { return fills_.size() + borders_.size(); }

private:
    struct Entry {
        RectPathParams params;
        Outline outline;
    };
    using Map = std::unordered_map<core::NodeId, Entry>;

    // The node's entry when its parameters are equal, else rebuilt in place by `build`.
    template <typename Build>
    static const Outline& lookup(Map& map, core::NodeId id, const RectPathParams& params,
                                 Build&& build);

    Map fills_;
    Map borders_;
};

}  // namespace zal::render
