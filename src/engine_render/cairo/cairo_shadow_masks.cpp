// Building, caching and compositing the masks of blurred rounded rectangles.
#include "engine_render/cairo/cairo_shadow_masks.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine_render/shadow/blurred_rounded_rect.h"
#include "engine_render/shadow/shadow_tiling.h"

namespace zal::render {

namespace {

using core::geometry::Affine;
using core::geometry::Rect;

// Sampling every pixel of masks up to this size keeps rotated shadows seamless; larger
// ones store only their edges.
constexpr std::size_t kMaxWholeMaskSamples = std::size_t{1} << 22;
// Largest extent, blur included, of a shape drawn through a mask.
constexpr double kMaxSpan = double{1 << 22};
// Device-space shapes snap to 1/8 pixel, so a shadow moved by whole pixels, or by less
// than 1/16 of one, reuses its mask.
constexpr double kPhaseSteps = 8.0;
// Length to which a stretched device-space strip is stored: long enough that few
// repetitions cover a wide shadow, short enough to keep huge shadows small.
constexpr int kStripRun = 256;

std::size_t sample_count(const AxisPlan& x, const AxisPlan& y) {
    return x.samples.size() * y.samples.size();
}

}  // namespace

std::size_t CairoShadowMasks::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<bool>{}(key.device_space);
    for (double v : {key.width, key.height, key.radius, key.std_dev, key.phase_x, key.phase_y}) {
        seed ^= std::hash<double>{}(v) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    }
    return seed;
}

bool CairoShadowMasks::fill(cairo_t* cr, const Affine& transform, const Rect& rect,
                            double radius, const Color& color, double std_dev) {
    const Rect local = rect.normalized();
    if (local.is_empty() || color.is_invisible() || !(std_dev > 0.0)) {
        return true;
    }
    const double scale = std::abs(transform.a);
    const bool device_space = transform.is_axis_aligned() && scale > 0.0 &&
                              std::abs(std::abs(transform.d) - scale) <= scale * 1e-12;
    Key key{};
    double origin_x;
    double origin_y;
    if (device_space) {
        const Rect device = transform.transform_rect_bbox(local);
        const double x0 = std::round(device.x0 * kPhaseSteps) / kPhaseSteps;
        const double y0 = std::round(device.y0 * kPhaseSteps) / kPhaseSteps;
        origin_x = std::floor(x0);
        origin_y = std::floor(y0);
        key = {device.width(), device.height(), radius * scale, std_dev * scale,
               x0 - origin_x, y0 - origin_y, true};
    } else {
        origin_x = std::floor(local.x0);
        origin_y = std::floor(local.y0);
        key = {local.width(), local.height(), radius, std_dev,
               local.x0 - origin_x, local.y0 - origin_y, false};
    }
    key.radius = key.radius > 0.0 ? std::min(key.radius, std::min(key.width, key.height) * 0.5) : 0.0;
    // Pixel counts stay well inside int range; beyond that (or for values that are not
    // finite) the shape is not worth a mask.
    const double span = std::max(key.width, key.height) + 2.0 * shadow_reach(key.std_dev);
    if (!(span <= kMaxSpan) || !std::isfinite(origin_x) || !std::isfinite(origin_y)) {
        return false;
    }

    const Entry* entry = find_or_build(key);
    if (!entry) {
        return false;
    }

    cairo_save(cr);
    if (device_space) {
        cairo_identity_matrix(cr);
    } else {
        const cairo_matrix_t m{transform.a, transform.b, transform.c,
                               transform.d, transform.e, transform.f};
        cairo_set_matrix(cr, &m);
    }
    for (const Tile& tile : entry->tiles) {
        const double x = origin_x + tile.x;
        const double y = origin_y + tile.y;
        cairo_rectangle(cr, x, y, tile.width, tile.height);
        if (!tile.mask) {
            if (tile.value > 0) {
                cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * tile.value / 255.0);
                cairo_fill(cr);
            } else {
                cairo_new_path(cr);
            }
            continue;
        }
        cairo_save(cr);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        if (device_space) {
            // Whole-pixel placement of an unextended A8 mask is the compositor's fast
            // path; a stretched strip is stored a run of pixels long and repeated.
            const int mask_width = cairo_image_surface_get_width(tile.mask.get());
            const int mask_height = cairo_image_surface_get_height(tile.mask.get());
            for (int dy = 0; dy < tile.height; dy += mask_height) {
                for (int dx = 0; dx < tile.width; dx += mask_width) {
                    cairo_mask_surface(cr, tile.mask.get(), x + dx, y + dy);
                }
            }
        } else {
            // Filtered under the transform; pad extension stretches a one-sample strip
            // and keeps filtering from fading the pieces' shared edges.
            CairoPattern pattern(cairo_pattern_create_for_surface(tile.mask.get()));
            cairo_matrix_t placement;
            cairo_matrix_init_translate(&placement, -x, -y);
            cairo_pattern_set_matrix(pattern.get(), &placement);
            cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_BILINEAR);
            cairo_mask(cr, pattern.get());
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
    return true;
}

const CairoShadowMasks::Entry* CairoShadowMasks::find_or_build(const Key& key) {
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second.last_used = ++use_clock_;
        return &found->second;
    }

    const auto plan = [&](bool split) {
        return std::pair{plan_shadow_axis(key.phase_x, key.width, key.radius, key.std_dev, 0, split),
                         plan_shadow_axis(key.phase_y, key.height, key.radius, key.std_dev, 0, split)};
    };
    // Device-space tiles meet on whole pixels, so splitting is exact there; transformed
    // ones are filtered, so they are split only when a whole mask would be too large.
    auto [xs, ys] = plan(true);
    if (!key.device_space) {
        auto whole = plan(false);
        if (sample_count(whole.first, whole.second) <= kMaxWholeMaskSamples) {
            xs = std::move(whole.first);
            ys = std::move(whole.second);
        }
    }
    if (sample_count(xs, ys) > kMaxWholeMaskSamples) {
        return nullptr;
    }

    const std::vector<float> intensity = blurred_rounded_rect_intensity(
        {key.width, key.height, key.radius, key.std_dev}, xs.samples, ys.samples);
    const std::size_t columns = xs.samples.size();

    Entry entry;
    for (const AxisSegment& row : ys.segments) {
        for (const AxisSegment& col : xs.segments) {
            Tile tile;
            tile.x = col.pixel_start;
            tile.y = row.pixel_start;
            tile.width = col.pixel_count;
            tile.height = row.pixel_count;
            const auto sample = [&](int i, int j) {
                const float v = intensity[(row.sample_start + j) * columns + col.sample_start + i];
                return static_cast<std::uint8_t>(std::lround(v * 255.0f));
            };
            if (col.sample_count == 1 && row.sample_count == 1) {
                tile.value = sample(0, 0);
            } else {
                // Device-space strips repeat their one sample over a run (see fill).
                const auto stored = [&](const AxisSegment& segment) {
                    return segment.sample_count == 1 && key.device_space
                               ? std::min(segment.pixel_count, kStripRun)
                               : segment.sample_count;
                };
                const int mask_width = stored(col);
                const int mask_height = stored(row);
                tile.mask.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, mask_width, mask_height));
                if (cairo_surface_status(tile.mask.get()) != CAIRO_STATUS_SUCCESS) {
                    return nullptr;
                }
                cairo_surface_flush(tile.mask.get());
                unsigned char* data = cairo_image_surface_get_data(tile.mask.get());
                const int stride = cairo_image_surface_get_stride(tile.mask.get());
                for (int j = 0; j < mask_height; ++j) {
                    for (int i = 0; i < mask_width; ++i) {
                        data[j * stride + i] = sample(std::min(i, col.sample_count - 1),
                                                      std::min(j, row.sample_count - 1));
                    }
                }
                cairo_surface_mark_dirty(tile.mask.get());
                entry.bytes += static_cast<std::size_t>(stride) * mask_height;
            }
            entry.tiles.push_back(std::move(tile));
        }
    }
    entry.last_used = ++use_clock_;
    bytes_ += entry.bytes;
    const Entry* stored = &entries_.emplace(key, std::move(entry)).first->second;
    evict_to_budget(key);
    return stored;
}

void CairoShadowMasks::evict_to_budget(const Key& keep) {
    while (bytes_ > kByteBudget && entries_.size() > 1) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!(it->first == keep) &&
                (oldest == entries_.end() || it->second.last_used < oldest->second.last_used)) {
                oldest = it;
            }
        }
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

}  // namespace zal::render
