// TextRenderer: font syncing, caches, measurement and hit testing.
#include "engine_render/text/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine_render/text/font_registry.h"
#include "engine_render/text/layout_geometry.h"

namespace zal::render::text {

namespace {

// Beyond this many remembered measurements the memo starts over: measuring is for
// layout, whose working set is the texts on screen.
constexpr std::size_t measure_memo_limit = 4096;

// Folds `value` into `seed`, with shifts of the seed so that the order of mixing changes the
// result.
std::size_t mix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

std::size_t hash_float(float value) { return std::hash<float>{}(value); }

// Returns floor(position / cell), clamped into [0, count - 1]. For example, position 25 with cell
// 10 and count 2 gives floor(2.5) = 2, which clamps to 1. A zero count or a non-positive cell
// gives 0.
std::uint32_t clamp_index(float position, float cell, std::uint32_t count) {
    if (count == 0) {
        return 0;
    }
    const float index = cell > 0.0f ? std::floor(position / cell) : 0.0f;
    // Written as a negated `>` so that a NaN quotient also fails the test.
    if (!(index > 0.0f)) {  // negative or NaN
        return 0;
    }
    return index >= static_cast<float>(count - 1) ? count - 1 : static_cast<std::uint32_t>(index);
}

}  // namespace

TerminalCell terminal_hit_cell(TerminalGrid grid, MeasuredSize cell, float x, float y) {
    // The row comes from y and the column from x, each clamped separately.
    return {clamp_index(y, cell.height, grid.rows), clamp_index(x, cell.width, grid.cols)};
}

std::size_t TextRenderer::MeasureKeyHash::operator()(const MeasureKey& key) const {
    const TextStyle& s = key.style;
    // The hash covers only some style fields. Fields left out only cause collisions, because key
    // equality, not the hash, decides a match.
    std::size_t h = std::hash<std::string_view>{}(key.text);
    h = mix(h, std::hash<std::string_view>{}(s.family));
    h = mix(h, hash_float(s.weight));
    h = mix(h, hash_float(s.size));
    // Nullopt values are hashed as -1 and 0, so they share hashes with those values, but equality
    // still tells them apart.
    h = mix(h, hash_float(s.line_height.value_or(-1.0f)));
    h = mix(h, hash_float(s.letter_spacing));
    h = mix(h, hash_float(s.max_width));
    h = mix(h, s.max_lines.value_or(0));
    // The flags go into separate bit positions of one value: italic at bit 8, wrap at bit 9, align
    // from bit 10 and overflow from bit 12.
    h = mix(h, (static_cast<std::size_t>(s.italic) << 8) | (static_cast<std::size_t>(s.wrap) << 9) |
                   (static_cast<std::size_t>(s.align) << 10) | (static_cast<std::size_t>(s.overflow) << 12));
    return h;
}

std::size_t TextRenderer::TerminalRunKeyHash::operator()(
    const std::tuple<NodeKey, std::uint32_t, std::uint32_t>& key) const {
    const auto& [node, row, col] = key;
    return mix(mix(std::hash<NodeKey>{}(node), row), col);
}

// Syncing here makes fonts registered before construction usable by the first layout.
TextRenderer::TextRenderer() { sync_registered_fonts(); }

bool TextRenderer::sync_registered_fonts() {
    if (fonts::generation() == seen_generation_) {
        return false;
    }
    // Only entries past `registry_count_` are fetched, so each source is added to `fonts_` once.
    fonts::RegistrySnapshot snapshot = fonts::registered_since(registry_count_);
    for (const FontSource& source : snapshot.entries) {
        fonts_.add(source);
    }
    seen_generation_ = snapshot.generation;
    registry_count_ = snapshot.count;
    // Layouts, cell sizes and measurements built from the old font set could resolve faces
    // differently now, so all of them are dropped.
    clear_caches();
    return true;
}

void TextRenderer::clear_caches() {
    layouts_.clear();
    cell_sizes_.clear();
    terminal_runs_.clear();
    measured_.clear();
}

const TextLayout& TextRenderer::shaped_layout(NodeKey node, std::string_view text, const TextStyle& style) {
    // A new node gets an empty entry. It is then built at once, because `inserted` is true.
    auto [it, inserted] = layouts_.try_emplace(node);
    CachedLayout& entry = it->second;
    if (inserted || entry.text != text || entry.style != style) {
        entry.layout = build_text_layout(context_, fonts_, text, style);
        entry.text.assign(text);
        entry.style = style;
    }
    return entry.layout;
}

MeasuredSize TextRenderer::measure(std::string_view text, const TextStyle& style) {
    probe_.text.assign(text);
    probe_.style = style;
    // A hit returns the memoised size without building a layout. A miss builds one that is used
    // only for measuring and is not stored in `layouts_`.
    if (auto found = measured_.find(probe_); found != measured_.end()) {
        return found->second;
    }
    const MeasuredSize size = measured_size(build_text_layout(context_, fonts_, text, style), style.max_lines);
    // At the limit the whole memo is dropped rather than any single entry.
    if (measured_.size() >= measure_memo_limit) {
        measured_.clear();
    }
    measured_.emplace(probe_, size);
    return size;
}

TextLayout TextRenderer::build_field_layout(std::string_view text, std::string_view family, float weight, float size,
                                            float max_width, Rgba8 color, std::vector<ColorSpan> spans) {
    TextStyle style;
    style.family.assign(family);
    style.weight = weight;
    style.size = size;
    style.max_width = max_width;
    style.color = color;
    style.spans = std::move(spans);
    return build_text_layout(context_, fonts_, text, style);
}

std::uint32_t TextRenderer::hit_test_position(const FieldDisplayInput& field, float origin_x, float origin_y, float x,
                                              float y) {
    // Layout runs on the display text, after folding, obscuring and whitespace marks. `to_text`
    // maps the hit offset back into the field's own text.
    const FieldDisplay display(field.text, field.folded_ranges, {field.obscured, field.show_whitespace});
    // A multiline field gets no width limit, so its lines break only at hard breaks.
    const float max_width = field.multiline ? unbounded_width : field.width;
    const TextLayout layout = build_field_layout(display.text(), field.family, field.weight, field.size, max_width);
    // Subtracting the origin puts the point into layout coordinates.
    return display.to_text(offset_at_point(layout, x - origin_x, y - origin_y));
}

MeasuredSize TextRenderer::monospace_cell_size(std::string_view family, float size) {
    auto key = std::pair(std::string(family), size);
    // The key is the family and the exact float size, so sizes that differ only slightly are
    // cached separately.
    if (auto found = cell_sizes_.find(key); found != cell_sizes_.end()) {
        return found->second;
    }
    const TextLayout layout = build_field_layout("M", family, 400.0f, size, unbounded_width);
    // The cell is the line width and the layout height of a single "M".
    const MeasuredSize cell{layout.width(), layout.height()};
    cell_sizes_.emplace(std::move(key), cell);
    return cell;
}

TerminalCell TextRenderer::terminal_hit_cell(TerminalGrid grid, std::string_view family, float size, float x, float y) {
    return text::terminal_hit_cell(grid, monospace_cell_size(family, size), x, y);
}

const TextLayout& TextRenderer::terminal_run_layout(NodeKey node, std::uint32_t row, std::uint32_t col,
                                                    std::string_view text, std::string_view family, float weight,
                                                    float size) {
    // Each run of cells is keyed by node, row and starting column. It is rebuilt only when its
    // text, family, weight or size changes.
    auto [it, inserted] = terminal_runs_.try_emplace({node, row, col});
    CachedTerminalRun& run = it->second;
    if (inserted || run.text != text || run.family != family || run.weight != weight || run.size != size) {
        // Built with the default colour and no colour spans.
        run.layout = build_field_layout(text, family, weight, size, unbounded_width);
        run.text.assign(text);
        run.family.assign(family);
        run.weight = weight;
        run.size = size;
    }
    return run.layout;
}

}  // namespace zal::render::text
