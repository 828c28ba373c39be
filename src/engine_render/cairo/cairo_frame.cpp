// Canvas operations translated to Cairo calls on one frame's target.
#include "engine_render/cairo/cairo_frame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <variant>

#include "engine_core/support/log.h"

namespace zal::render {

namespace {

using core::geometry::Affine;
using core::geometry::PathData;
using core::geometry::CubicTo;
using core::geometry::LineTo;
using core::geometry::MoveTo;
using core::geometry::PathElement;
using core::geometry::QuadTo;
using core::geometry::Rect;

constexpr std::string_view kLogTarget = "engine_render::cairo";

// A transform that collapses everything (or is not finite) makes nothing visible.
bool is_usable(const Affine& t) { return t.checked_inverse().has_value(); }

cairo_matrix_t to_cairo(const Affine& t) { return {t.a, t.b, t.c, t.d, t.e, t.f}; }

void set_color(cairo_t* cr, const Color& color) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

// Round is the fallback for both joins and caps, and also covers any value outside the listed
// enumerators.
cairo_line_join_t to_cairo(LineJoin join) {
    switch (join) {
        case LineJoin::miter:
            return CAIRO_LINE_JOIN_MITER;
        case LineJoin::bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case LineJoin::round:
            break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

cairo_line_cap_t to_cairo(LineCap cap) {
    switch (cap) {
        case LineCap::butt:
            return CAIRO_LINE_CAP_BUTT;
        case LineCap::square:
            return CAIRO_LINE_CAP_SQUARE;
        case LineCap::round:
            break;
    }
    return CAIRO_LINE_CAP_ROUND;
}

// An invalid target (null data, an empty size, or a stride too short for ARGB32 rows) gets a 0x0
// surface instead, so drawing still has a target but changes no pixels. A valid target is drawn on
// in place, in the caller's buffer.
CairoSurface target_surface(const PixelView& target) {
    const bool valid = target.data && target.width > 0 && target.height > 0 &&
                       target.stride >= cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, target.width);
    if (!valid) {
        return CairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    }
    return CairoSurface(cairo_image_surface_create_for_data(
        target.data, CAIRO_FORMAT_ARGB32, target.width, target.height, target.stride));
}

}  // namespace

// Drawing starts on the frame target's context. current_ moves to a recording context while an
// opacity layer is open.
CairoFrame::CairoFrame(CairoRenderer& renderer, PixelView target, const RenderRegion& region)
    : renderer_(renderer),
      surface_(target_surface(target)),
      cr_(cairo_create(surface_.get())),
      current_(cr_.get()) {
    cairo_set_font_options(cr_.get(), renderer_.font_options());
    clear_and_restrict(region);
}

CairoFrame::~CairoFrame() { finish(); }

// over_existing keeps the old pixels and sets no clip. rects clears and clips to the rectangles,
// and whole clears the full target. Empty or inverted rectangles are skipped; if every one is
// skipped the path is empty, and the clip then hides all later drawing.
void CairoFrame::clear_and_restrict(const RenderRegion& region) {
    cairo_t* cr = cr_.get();
    switch (region.mode()) {
        case RenderRegion::Mode::over_existing:
            return;
        case RenderRegion::Mode::rects:
            // The union of the rectangles, whatever their overlaps: non-zero winding with
            // every rectangle wound the same way.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            for (const PixelRect& r : region.pixel_rects()) {
                if (r.x1 > r.x0 && r.y1 > r.y0) {
                    cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
                }
            }
            cairo_clip(cr);
            break;
        case RenderRegion::Mode::whole:
            break;
    }
    // The clip from the rects case stays on cr_ for the frame's life, so both this clear and all
    // later drawing stay inside the region.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// The destructor calls this too, so after an earlier explicit call the second call returns true
// without doing anything. Layers still open are popped first, so their recordings are composited
// before the status is read.
bool CairoFrame::finish() {
    if (finished_) {
        return true;
    }
    finished_ = true;
    if (!layers_.empty()) {
        core::log::error(kLogTarget, "frame finished with layers still open; closing them",
                         {{"open_layers", std::to_string(layers_.size())}});
        while (!layers_.empty()) {
            pop_layer();
        }
    }
    // A context error is reported first; a layer's recording failure is reported only when the
    // context itself is fine.
    cairo_status_t status = cairo_status(cr_.get());
    if (status == CAIRO_STATUS_SUCCESS) {
        status = layer_failure_;
    }
    // The context is released before the surface is flushed, so all pending drawing has reached
    // the caller's pixel buffer before the surface goes.
    current_ = nullptr;
    cr_.reset();
    cairo_surface_flush(surface_.get());
    surface_.reset();
    if (status != CAIRO_STATUS_SUCCESS) {
        core::log::error(kLogTarget, "cairo failed to render the frame",
                         {{"error", cairo_status_to_string(status)}});
        return false;
    }
    return true;
}

void CairoFrame::set_transform(const Affine& transform) { transform_ = transform; }

// Every drawing call passes through here. After finish, or with a transform that has no inverse,
// it returns false and the caller draws nothing. The matrix is set on current_, so an open layer's
// context receives it.
bool CairoFrame::use_transform() {
    if (finished_ || !is_usable(transform_)) {
        return false;
    }
    const cairo_matrix_t m = to_cairo(transform_);
    cairo_set_matrix(current_, &m);
    return true;
}

// Replaces the current path, interpreting the coordinates under the matrix that use_transform has
// just set.
void CairoFrame::append_path(const PathData& path) {
    cairo_t* cr = current_;
    cairo_new_path(cr);
    for (const PathElement& element : path.elements) {
        std::visit(
            [cr](const auto& el) {
                using El = std::decay_t<decltype(el)>;
                if constexpr (std::is_same_v<El, MoveTo>) {
                    cairo_move_to(cr, el.to.x, el.to.y);
                } else if constexpr (std::is_same_v<El, LineTo>) {
                    cairo_line_to(cr, el.to.x, el.to.y);
                } else if constexpr (std::is_same_v<El, QuadTo>) {
                    // Cairo has no quadratic segment: raise it to the equal cubic.
                    double x0 = el.control.x;
                    double y0 = el.control.y;
                    if (cairo_has_current_point(cr)) {
                        cairo_get_current_point(cr, &x0, &y0);
                    }
                    const double k = 2.0 / 3.0;
                    cairo_curve_to(cr, x0 + k * (el.control.x - x0), y0 + k * (el.control.y - y0),
                                   el.to.x + k * (el.control.x - el.to.x),
                                   el.to.y + k * (el.control.y - el.to.y), el.to.x, el.to.y);
                } else if constexpr (std::is_same_v<El, CubicTo>) {
                    cairo_curve_to(cr, el.control1.x, el.control1.y, el.control2.x, el.control2.y,
                                   el.to.x, el.to.y);
                } else {
                    // Any other element closes the current subpath.
                    cairo_close_path(cr);
                }
            },
            element);
    }
}

void CairoFrame::fill(const PathData& path, const Color& color) {
    if (color.is_invisible() || path.elements.empty() || !use_transform()) {
        return;
    }
    append_path(path);
    set_color(current_, color);
    cairo_fill(current_);
}

// A width that is zero, negative, NaN or infinite draws nothing, and miter limits below 1 are
// raised to 1.
void CairoFrame::stroke(const PathData& path, const Color& color, const StrokeStyle& style) {
    if (color.is_invisible() || path.elements.empty() || !(style.width > 0.0) || !std::isfinite(style.width) ||
        !use_transform()) {
        return;
    }
    cairo_t* cr = current_;
    append_path(path);
    set_color(cr, color);
    cairo_set_line_width(cr, style.width);
    cairo_set_line_join(cr, to_cairo(style.join));
    cairo_set_line_cap(cr, to_cairo(style.cap));
    cairo_set_miter_limit(cr, std::max(style.miter_limit, 1.0));
    cairo_stroke(cr);
}

// When std_dev is positive and the shadow helper reports success, its result stands. Otherwise a
// sharp rounded rectangle is filled, with a negative or NaN radius treated as 0.
void CairoFrame::fill_blurred_rounded_rect(const Rect& rect, double radius, const Color& color,
                                           double std_dev) {
    if (finished_ || color.is_invisible() || !is_usable(transform_)) {
        return;
    }
    if (std_dev > 0.0 &&
        renderer_.shadows().fill(current_, transform_, rect, radius, color, std_dev)) {
        return;
    }
    fill(rounded_rect_path(rect, core::geometry::RoundedRectRadii::uniform(radius > 0.0 ? radius : 0.0)),
         color);
}

// Returns false only when no Cairo face exists for the font. Runs that draw nothing because they
// are invisible, empty, non-positive in size or under an unusable transform still return true.
bool CairoFrame::draw_glyphs(const GlyphRun& run) {
    cairo_font_face_t* face = renderer_.fonts().face(run.font);
    if (!face) {
        return false;
    }
    if (run.color.is_invisible() || run.glyphs.empty() || !(run.size > 0.0) ||
        !use_transform()) {
        return true;
    }
    const Affine font_matrix =
        run.glyph_transform.value_or(Affine::identity()) * Affine::scale(run.size);
    if (!is_usable(font_matrix)) {
        return true;
    }
    cairo_t* cr = current_;
    // The font matrix keeps only the linear part; glyph positions come from each glyph's x and y.
    const cairo_matrix_t fm{font_matrix.a, font_matrix.b, font_matrix.c, font_matrix.d, 0.0, 0.0};
    cairo_set_font_face(cr, face);
    cairo_set_font_matrix(cr, &fm);
    // glyph_buffer_ is a member cleared for each run, so its capacity is reused across runs.
    glyph_buffer_.clear();
    for (const Glyph& g : run.glyphs) {
        glyph_buffer_.push_back({g.id, g.x, g.y});
    }
    set_color(cr, run.color);
    cairo_show_glyphs(cr, glyph_buffer_.data(), static_cast<int>(glyph_buffer_.size()));
    return true;
}

// paint_transform maps source texels into user space. Its inverse becomes the pattern matrix,
// because Cairo pattern matrices map user space to pattern space. A missing surface or a
// non-invertible transform draws nothing.
void CairoFrame::draw_image(const ImageView& image, const ImageSource& source,
                            const Affine& paint_transform) {
    const std::optional<Affine> to_texels = paint_transform.checked_inverse();
    if (!to_texels || !use_transform()) {
        return;
    }
    cairo_surface_t* texels = renderer_.images().surface(image, source);
    if (!texels) {
        return;
    }
    cairo_t* cr = current_;
    CairoPattern pattern(cairo_pattern_create_for_surface(texels));
    const cairo_matrix_t placement = to_cairo(*to_texels);
    cairo_pattern_set_matrix(pattern.get(), &placement);
    // Pad extend repeats edge texels, so filtering at the image border samples edge texels rather
    // than transparency.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    // The filled area is the bounding box of the source-sized rectangle: a 10x5 source scaled by 2
    // fills (0,0) to (20,10).
    const Rect area = paint_transform.transform_rect_bbox(
        {0.0, 0.0, static_cast<double>(source.x1 - source.x0), static_cast<double>(source.y1 - source.y0)});
    cairo_new_path(cr);
    cairo_rectangle(cr, area.x0, area.y0, area.width(), area.height());
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
}

void CairoFrame::push_opacity_layer(float opacity) {
    if (finished_) {
        return;
    }
    Layer layer;
    // NaN counts as 0, and other values are clamped to [0,1]. At full opacity no recording is made
    // and drawing stays on the current context; below 1, drawing goes to an unbounded recording
    // surface until the layer is popped.
    layer.opacity = std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
    if (layer.opacity < 1.0f) {
        layer.recording.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
        layer.context.reset(cairo_create(layer.recording.get()));
        cairo_set_font_options(layer.context.get(), renderer_.font_options());
        current_ = layer.context.get();
    }
    layers_.push_back(std::move(layer));
}

// Saves the current context and then clips it; pop_layer restores it, which also removes the clip.
void CairoFrame::push_clip_layer(const PathData& clip) {
    if (finished_) {
        return;
    }
    cairo_t* cr = current_;
    cairo_save(cr);
    if (use_transform()) {
        append_path(clip);
    } else {
        cairo_new_path(cr);  // a collapsed clip hides everything inside it
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    Layer layer;
    layer.is_clip = true;
    layers_.push_back(std::move(layer));
}

// Layers close in the reverse of their push order. After an opacity layer closes, current_ returns
// to the innermost open layer that has a context, or to the frame's context, and the recording is
// composited into that.
void CairoFrame::pop_layer() {
    if (layers_.empty()) {
        core::log::internal_fault("every layer popped was pushed");
    }
    Layer layer = std::move(layers_.back());
    layers_.pop_back();
    if (layer.is_clip) {
        cairo_restore(current_);
        return;
    }
    if (!layer.context) {
        return;
    }
    current_ = cr_.get();
    for (const Layer& open : layers_) {
        if (open.context) {
            current_ = open.context.get();
        }
    }
    composite_recording(layer);
}

// Status is read before the context is released; on failure the status is kept for finish and
// nothing is composited. An empty recording or a zero opacity adds nothing.
void CairoFrame::composite_recording(Layer& layer) {
    const cairo_status_t status = cairo_status(layer.context.get());
    layer.context.reset();
    if (status != CAIRO_STATUS_SUCCESS) {
        layer_failure_ = status;
        return;
    }
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    cairo_recording_surface_ink_extents(layer.recording.get(), &x, &y, &width, &height);
    if (!(width > 0.0 && height > 0.0) || layer.opacity <= 0.0f) {
        return;
    }
    cairo_t* cr = current_;
    cairo_save(cr);
    // The recording holds device coordinates from the transforms set while it was recorded, so it
    // is painted under the identity matrix to avoid transforming it a second time.
    cairo_identity_matrix(cr);
    // Ink extents are rounded outward to whole pixels for the clip: x=2.5 with width 3 clips from
    // 2 to 6.
    const double x0 = std::floor(x);
    const double y0 = std::floor(y);
    cairo_rectangle(cr, x0, y0, std::ceil(x + width) - x0, std::ceil(y + height) - y0);
    cairo_clip(cr);
    // The recording is drawn into a group first, and the group is then painted once with the
    // layer's alpha.
    cairo_push_group(cr);
    cairo_set_source_surface(cr, layer.recording.get(), 0.0, 0.0);
    cairo_paint(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, layer.opacity);
    cairo_restore(cr);
}

}  // namespace zal::render
