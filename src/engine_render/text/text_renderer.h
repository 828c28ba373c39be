// A window's text engine (and each thread's shaper): its font collection, scratch
// shaping context and the per-node caches of layouts, cell sizes and terminal runs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine_core/geometry/path_data.h"
#include "engine_core/kinds/terminal_state.h"
#include "engine_core/kinds/text_state.h"
#include "engine_render/canvas.h"
#include "engine_render/text/build_text_layout.h"
#include "engine_render/text/field_display.h"
#include "engine_render/text/font_collection.h"
#include "engine_render/text/layout_glyphs.h"
#include "engine_render/text/shaping.h"
#include "engine_render/text/text_layout.h"

namespace zal::render::text {

// An opaque per-node key (the tree's node id packed into 64 bits).
using NodeKey = std::uint64_t;

// What the painter asks text to be drawn with: the base colour, where the text's top-left
// goes in the node's coordinates, and the node's width.
struct Brush {
    Color color;
    double origin_x = 0.0;
    double origin_y = 0.0;
    double width = 0.0;
};

// The layout style of a `text` node in `color`, broken at `max_width`.
TextStyle text_node_style(const core::TextKind& text, const Color& color, float max_width);

// What decides a text_input's display text and field layout.
struct FieldDisplayInput {
    std::string_view text;
    std::vector<ByteRange> folded_ranges;
    bool obscured = false;
    bool show_whitespace = false;
    bool multiline = false;
    std::string_view family = "Roboto";
    float weight = 400.0f;
    float size = 16.0f;
    float width = 0.0f;  // the node's width; lines break there unless multiline
};

struct TerminalGrid {
    std::uint32_t cols = 0;
    std::uint32_t rows = 0;
};

struct TerminalCell {
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    bool operator==(const TerminalCell&) const = default;
};

// The cell under (x, y) for cells of `cell` size, clamped into the grid.
TerminalCell terminal_hit_cell(TerminalGrid grid, MeasuredSize cell, float x, float y);

class TextRenderer {
public:
    TextRenderer();

    // Adds fonts registered since the last call; true (and all caches dropped) when any.
    bool sync_registered_fonts();
    const FontCollection& fonts() const { return fonts_; }

    // The node's layout, rebuilt only when the text or any style input changed.
    const TextLayout& shaped_layout(NodeKey node, std::string_view text, const TextStyle& style);

    // A `text` node: its cached layout at the brush origin, clipped to the node's width and
    // its first max_lines lines unless the overflow is an ellipsis.
    void draw(Canvas& canvas, const core::TextKind& text, const Brush& brush, NodeKey node);
    // A `text_input`: selection, glyphs (or the placeholder), composition underline and,
    // when focused, the caret; the brush origin carries the field's scroll offsets.
    void draw_field(Canvas& canvas, const core::TextFieldState& field, const Brush& brush, bool focused,
                    NodeKey node);
    // A `terminal`: merged cell backgrounds, selection, attributed text runs and, when
    // focused, the cursor. The brush colour is not used.
    void draw_terminal(Canvas& canvas, const core::TerminalState& terminal, const Brush& brush, bool focused,
                       NodeKey node);

    // The size a text node with this style takes: alignment start and no colour spans are
    // the caller's to set. Recent results are remembered.
    MeasuredSize measure(std::string_view text, const TextStyle& style);

    // A text_input's layout: family, weight and size only, aligned to the start.
    TextLayout build_field_layout(std::string_view text, std::string_view family, float weight, float size,
                                  float max_width, Rgba8 color = {}, std::vector<ColorSpan> spans = {});

    // The byte offset of the field's text nearest to (x, y), given in the node's
    // coordinates with the text's origin at (origin_x, origin_y).
    std::uint32_t hit_test_position(const FieldDisplayInput& field, float origin_x, float origin_y, float x, float y);

    // The advance and line height of "M" at weight 400: a monospace terminal cell.
    MeasuredSize monospace_cell_size(std::string_view family, float size);
    TerminalCell terminal_hit_cell(TerminalGrid grid, std::string_view family, float size, float x, float y);

    // The layout of one run of terminal cells, cached per (node, row, start column).
    const TextLayout& terminal_run_layout(NodeKey node, std::uint32_t row, std::uint32_t col, std::string_view text,
                                          std::string_view family, float weight, float size);

    // Drops layouts of nodes that are gone, and terminal runs whose node is gone, is no
    // longer a terminal (`terminal_grid` answers nullopt) or whose cell left the grid.
    template <class NodeExists, class TerminalGridOf>
    void evict_stale_layouts(NodeExists&& node_exists, TerminalGridOf&& terminal_grid) {
        std::erase_if(layouts_, [&](const auto& entry) { return !node_exists(entry.first); });
        std::erase_if(terminal_runs_, [&](const auto& entry) {
            const auto& [node, row, col] = entry.first;
            if (!node_exists(node)) {
                return true;
            }
            const std::optional<TerminalGrid> grid = terminal_grid(node);
            return !grid || row >= grid->rows || col >= grid->cols;
        });
    }

    std::size_t cached_layout_count() const { return layouts_.size(); }
    const WordCache& word_cache() const { return context_.words.cache(); }
    std::size_t cached_terminal_run_count() const { return terminal_runs_.size(); }

private:
    struct CachedLayout {
        std::string text;
        TextStyle style;
        TextLayout layout;
    };
    struct CachedTerminalRun {
        std::string text;
        std::string family;
        float weight = 0.0f;
        float size = 0.0f;
        TextLayout layout;
    };
    struct MeasureKey {
        std::string text;
        TextStyle style;
        bool operator==(const MeasureKey&) const = default;
    };
    struct MeasureKeyHash {
        std::size_t operator()(const MeasureKey& key) const;
    };
    struct TerminalRunKeyHash {
        std::size_t operator()(const std::tuple<NodeKey, std::uint32_t, std::uint32_t>& key) const;
    };

    void clear_caches();
    void fill_rect(Canvas& canvas, double x, double y, double width, double height, const Color& color);
    void draw_terminal_row_text(Canvas& canvas, const core::TerminalState& terminal, const Brush& brush,
                                MeasuredSize cell, std::uint16_t row, NodeKey node);

    FontCollection fonts_;
    ShapingContext context_;
    std::uint64_t seen_generation_ = 0;
    std::size_t registry_count_ = 0;
    std::unordered_map<NodeKey, CachedLayout> layouts_;
    std::map<std::pair<std::string, float>, MeasuredSize> cell_sizes_;
    std::unordered_map<std::tuple<NodeKey, std::uint32_t, std::uint32_t>, CachedTerminalRun, TerminalRunKeyHash>
        terminal_runs_;
    std::unordered_map<MeasureKey, MeasuredSize, MeasureKeyHash> measured_;
    MeasureKey probe_;  // reused lookup key, so a cache hit allocates nothing
    // Drawing scratch, reused from frame to frame.
    LayoutGlyphs glyphs_;
    core::geometry::PathData rect_path_;
    std::string run_text_;
};

}  // namespace zal::render::text
