// Lays out the recorded browser cases and compares every node's window box within 1 px.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine_core/layout/grid_text.h"
#include "layout_test_host.h"

namespace {

using namespace zal::core::layout;
using nlohmann::json;
namespace gt = zal::core::layout::grid_text;

// Numbers become pixel lengths, "auto" the automatic dimension, and a string ending in % a
// fraction: "50%" drops the sign, parses 50 and gives 0.5. Any other string throws, including a
// bare number in quotes, and std::stof throws on a non-numeric prefix.
Dimension dimension(const json& v) {
    if (v.is_number()) return Dimension::length(v.get<float>());
    std::string s = v.get<std::string>();
    if (s == "auto") return Dimension::automatic();
    if (!s.empty() && s.back() == '%') return Dimension::percent(std::stof(s.substr(0, s.size() - 1)) / 100.0f);
    throw std::runtime_error("bad dimension " + s);
}

// Strings pass through unchanged, numbers go through the engine's float formatter, and arrays are
// flattened recursively with single spaces between entries, so ["1fr", ["auto", "auto"]] becomes
// "1fr auto auto" and an empty array gives an empty string.
std::string track_text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return gt::format_float32_shortest(v.get<float>());
    std::string out;
    for (const json& e : v) out += (out.empty() ? "" : " ") + track_text(e);
    return out;
}

// A linear, case-sensitive search of the table where the first matching spelling wins; an unlisted
// word throws, so a misspelt keyword in a case file stops the test instead of falling back to a
// default.
template <typename E>
E keyword(const json& v, std::initializer_list<std::pair<const char*, E>> table) {
    std::string s = v.get<std::string>();
    for (auto& [k, e] : table)
        if (s == k) return e;
    throw std::runtime_error("bad keyword " + s);
}

ItemAlign item_align(const json& v) {
    return keyword<ItemAlign>(v, {{"start", ItemAlign::start}, {"end", ItemAlign::end}, {"flex_start", ItemAlign::flex_start},
                                  {"flex_end", ItemAlign::flex_end}, {"center", ItemAlign::center},
                                  {"baseline", ItemAlign::baseline}, {"stretch", ItemAlign::stretch}});
}

ContentAlign content_align(const json& v) {
    return keyword<ContentAlign>(
        v, {{"start", ContentAlign::start}, {"end", ContentAlign::end}, {"flex_start", ContentAlign::flex_start},
            {"flex_end", ContentAlign::flex_end}, {"center", ContentAlign::center}, {"stretch", ContentAlign::stretch},
            {"space_between", ContentAlign::space_between}, {"space_around", ContentAlign::space_around},
            {"space_evenly", ContentAlign::space_evenly}});
}

// Integers are turned into their decimal text so numeric and string placements share one parser; a
// parse error is rethrown with the parser's own message.
PlacementPair placement(const json& v) {
    auto parsed = gt::parse_placement(v.is_number() ? std::to_string(v.get<int>()) : v.get<std::string>());
    if (!parsed.ok()) throw std::runtime_error(parsed.error());
    return parsed.value();
}

// The props of one case node as a layout style (test-only; the binding owns the real one).
LayoutStyle to_style(const json& props) {
    // nlohmann::json objects keep their keys sorted, so props apply in alphabetical order, not
    // file order: "margin" is applied before "margin_left", which then overrides that one side.
    LayoutStyle s;
    for (auto& [name, v] : props.items()) {
        // Each branch writes only its own field. padding and margin repeat one value on all four
        // sides and gap on both axes; x and y set the left and top insets; horizontal and vertical
        // map to row and column; a bare "dense" means row dense. A name not listed throws, so an
        // unrecognised prop fails the run instead of being ignored.
        if (name == "width") s.size.width = dimension(v);
        else if (name == "height") s.size.height = dimension(v);
        else if (name == "min_width") s.min_size.width = dimension(v);
        else if (name == "min_height") s.min_size.height = dimension(v);
        else if (name == "max_width") s.max_size.width = dimension(v);
        else if (name == "max_height") s.max_size.height = dimension(v);
        else if (name == "aspect_ratio") s.aspect_ratio = v.get<float>();
        else if (name == "position") s.position = keyword<Position>(v, {{"relative", Position::relative}, {"absolute", Position::absolute}});
        else if (name == "x") s.inset.left = dimension(v);
        else if (name == "y") s.inset.top = dimension(v);
        else if (name == "flex_direction") s.flex_direction = keyword<FlexDirection>(v, {{"horizontal", FlexDirection::row}, {"vertical", FlexDirection::column}});
        else if (name == "flex_wrap") s.flex_wrap = keyword<FlexWrap>(v, {{"no_wrap", FlexWrap::no_wrap}, {"wrap", FlexWrap::wrap}});
        else if (name == "display") s.display = keyword<Display>(v, {{"flex", Display::flex}, {"grid", Display::grid}});
        else if (name == "align_items") s.align_items = item_align(v);
        else if (name == "align_self") s.align_self = item_align(v);
        else if (name == "justify_items") s.justify_items = item_align(v);
        else if (name == "justify_self") s.justify_self = item_align(v);
        else if (name == "align_content") s.align_content = content_align(v);
        else if (name == "justify_content") s.justify_content = content_align(v);
        else if (name == "gap") s.gap = {dimension(v), dimension(v)};
        else if (name == "row_gap") s.gap.height = dimension(v);
        else if (name == "column_gap") s.gap.width = dimension(v);
        else if (name == "padding") s.padding = {dimension(v), dimension(v), dimension(v), dimension(v)};
        else if (name == "padding_left") s.padding.left = dimension(v);
        else if (name == "padding_right") s.padding.right = dimension(v);
        else if (name == "padding_top") s.padding.top = dimension(v);
        else if (name == "padding_bottom") s.padding.bottom = dimension(v);
        else if (name == "margin") s.margin = {dimension(v), dimension(v), dimension(v), dimension(v)};
        else if (name == "margin_left") s.margin.left = dimension(v);
        else if (name == "margin_right") s.margin.right = dimension(v);
        else if (name == "margin_top") s.margin.top = dimension(v);
        else if (name == "margin_bottom") s.margin.bottom = dimension(v);
        else if (name == "flex_grow") s.flex_grow = v.get<float>();
        else if (name == "flex_shrink") s.flex_shrink = v.get<float>();
        else if (name == "flex_basis") s.flex_basis = dimension(v);
        else if (name == "grid_auto_flow")
            s.grid_auto_flow = keyword<GridAutoFlow>(v, {{"row", GridAutoFlow::row}, {"column", GridAutoFlow::column},
                                                         {"row dense", GridAutoFlow::row_dense}, {"dense", GridAutoFlow::row_dense},
                                                         {"column dense", GridAutoFlow::column_dense}});
        else if (name == "grid_template_columns" || name == "grid_template_rows") {
            // The JSON value is turned back into one line of track text for the engine's template
            // parser, and the ternary picks the column or row field by the prop name.
            auto parsed = gt::parse_template(track_text(v));
            if (!parsed.ok()) throw std::runtime_error(parsed.error());
            (name == "grid_template_columns" ? s.grid_template_columns : s.grid_template_rows) = parsed.value();
        } else if (name == "grid_auto_columns" || name == "grid_auto_rows") {
            // Auto tracks use a parser separate from templates. Its failure is thrown like the
            // others, and because the exception escapes the case loop it ends the whole test.
            auto parsed = gt::parse_auto_tracks(track_text(v));
            if (!parsed.ok()) throw std::runtime_error(parsed.error());
            (name == "grid_auto_columns" ? s.grid_auto_columns : s.grid_auto_rows) = parsed.value();
        } else if (name == "grid_column") s.grid_column = placement(v);
        else if (name == "grid_row") s.grid_row = placement(v);
        else throw std::runtime_error("unknown prop " + name);
    }
    return s;
}

// Each node is added before its children, and the children in array order. This depth-first
// pre-order matches the order in which compare reads the expected boxes.
NodeRef build(test_support::TestTree& tree, const json& node, std::optional<NodeRef> parent) {
    NodeRef id = tree.add(to_style(node.at("props")), parent);
    for (const json& child : node.at("children")) build(tree, child, id);
    return id;
}

// Compares pre-order boxes; returns the path of the first node off by more than 1 px.
void compare(test_support::TestTree& tree, NodeRef id, const json& expected, size_t& index, double px, double py,
             const std::string& path, std::string& failure) {
    // index is shared across the recursion, so the n-th node visited in pre-order reads the n-th
    // expected entry [x, y, width, height], with x and y relative to the parent; .at throws if the
    // list is shorter than the tree.
    const json& e = expected.at(index++);
    // Expected positions build on the parent's expected position, not its actual one, so a
    // misplaced parent does not shift its children's targets: a parent at (10, 20) with entry [5,
    // 3, ...] expects (15, 23).
    double ex = px + e[0].get<double>(), ey = py + e[1].get<double>();
    const LayoutBox& r = tree.nodes[id].data.rounded;
    double ax = 0, ay = 0;
    // The actual absolute position sums the rounded offsets of the node and every ancestor up to
    // the root, whose parent is empty. A root at (0, 0), a child at (4, 0) and a grandchild at (2,
    // 3) put the grandchild at (6, 3).
    for (std::optional<NodeRef> n = id; n; n = tree.nodes[*n].parent) {
        ax += tree.nodes[*n].data.rounded.x;
        ay += tree.nodes[*n].data.rounded.y;
    }
    // Only the first mismatch is kept. Each of the four values may differ by up to 1.0 inclusive,
    // and width and height are compared directly because they are not relative.
    if (failure.empty() && (std::fabs(ax - ex) > 1.0 || std::fabs(ay - ey) > 1.0 || std::fabs(r.width - e[2].get<double>()) > 1.0 ||
                            std::fabs(r.height - e[3].get<double>()) > 1.0)) {
        std::ostringstream os;
        // The root prints as "/" and deeper nodes as child indices, so the second child of the
        // root's first child is "/0/1".
        os << (path.empty() ? "/" : path) << " got [" << ax << ", " << ay << ", " << r.width << ", " << r.height
           << "] want [" << ex << ", " << ey << ", " << e[2] << ", " << e[3] << "]";
        failure = os.str();
    }
    const auto& children = tree.nodes[id].children;
    for (size_t i = 0; i < children.size(); ++i)
        compare(tree, children[i], expected, index, ex, ey, path + "/" + std::to_string(i), failure);
}

// Gathers the shared case file and every .json file in the repository's own oracle directory;
// locations that don't exist are skipped silently.
std::vector<std::filesystem::path> case_files() {
    std::vector<std::filesystem::path> files;
    // The shared oracle lives beside the repository; ZAL_LAYOUT_ORACLE points elsewhere.
    const char* override_path = std::getenv("ZAL_LAYOUT_ORACLE");
    // The override replaces the default path outright; ZAL_SOURCE_DIR is a string literal joined
    // to the suffix at compile time.
    std::filesystem::path shared = override_path ? override_path : ZAL_SOURCE_DIR "/../shared/layout-oracle/cases.json";
    if (std::filesystem::exists(shared)) files.push_back(shared);
    std::filesystem::path extra = ZAL_SOURCE_DIR "/tests/native/oracle";
    if (std::filesystem::exists(extra))
        for (auto& entry : std::filesystem::directory_iterator(extra))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
    // directory_iterator order is unspecified, so sorting fixes the order in which cases run and
    // report.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LayoutOracle, EveryRecordedCaseWithinOnePixel) {
    auto files = case_files();
    // Skips only when both sources are missing; a file whose case list is empty still reaches the
    // count check below and fails it.
    if (files.empty()) GTEST_SKIP() << "no oracle cases: ../shared/layout-oracle/cases.json is absent";
    // ZAL_ORACLE_CASE limits the run to the case with that exact id; if none matches, checked
    // stays 0 and the final expectation fails.
    const char* only = std::getenv("ZAL_ORACLE_CASE");
    size_t checked = 0;
    for (const auto& file : files) {
        std::ifstream in(file);
        json doc = json::parse(in);
        for (const json& c : doc.at("cases")) {
            std::string id = c.at("id");
            if (only && id != only) continue;
            test_support::TestTree tree;
            NodeRef root = build(tree, c.at("tree"), std::nullopt);
            const LayoutStyle& rs = tree.nodes[root].style;
            // The root's own width and height values become the definite available space, read
            // from the Dimension's value field whatever its kind.
            compute_layout(tree, root, {AvailableSpace::definite(rs.size.width.value), AvailableSpace::definite(rs.size.height.value)});
            size_t index = 0;
            std::string failure;
            compare(tree, root, c.at("expected"), index, 0, 0, "", failure);
            // There is one expectation per case, so each failing case is reported with its id and
            // first bad node rather than the run stopping at the first one.
            EXPECT_TRUE(failure.empty()) << id << ": " << failure;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
    std::printf("%zu oracle cases checked\n", checked);
}

}  // namespace
