// Family lookup, CSS-style weight matching and coverage fallback.
#include "engine_render/text/font_collection.h"

#include <cmath>
#include <limits>

#include "engine_render/text/builtin_fonts.h"

namespace zal::render::text {

namespace {

std::string lower(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Terminal nodes ask for the patched name of the built-in monospace face.
constexpr std::string_view monospace_alias = "hack nerd font mono";
constexpr std::string_view monospace_family = "hack";

// Lower is better, following the CSS font-weight matching order: for 400-500 first the
// weights up to 500, then lighter, then heavier; below 400 lighter first; above 500
// heavier first.
float weight_distance(float wanted, float have) {
    const float delta = std::fabs(have - wanted);
    if (wanted >= 400.0f && wanted <= 500.0f) {
        if (have >= wanted && have <= 500.0f) return delta;
        if (have < wanted) return 1000.0f + delta;
        return 2000.0f + delta;
    }
    const bool preferred_side = wanted < 400.0f ? have <= wanted : have >= wanted;
    return preferred_side ? delta : 1000.0f + delta;
}

}  // namespace

FontCollection::FontCollection() {
    for (const FontSource& source : builtin_fonts()) {
        add(source);
    }
}

void FontCollection::add(const FontSource& source) {
    for (const FaceInfo& info : source.faces) {
        if (faces_.size() >= std::numeric_limits<FaceIndex>::max()) {
            return;
        }
        families_[lower(info.family)].push_back(static_cast<FaceIndex>(faces_.size()));
        faces_.push_back(std::make_unique<FontFace>(source.data, info));
    }
}

FaceMatch FontCollection::match(std::string_view family, float weight, bool italic) const {
    std::string key = lower(family);
    auto found = families_.find(key);
    if (found == families_.end() && key == monospace_alias) {
        found = families_.find(std::string(monospace_family));
    }
    if (found == families_.end() || faces_.empty()) {
        return {0, italic};
    }
    FaceIndex best = found->second.front();
    float best_score = std::numeric_limits<float>::infinity();
    for (FaceIndex index : found->second) {
        const FaceInfo& info = faces_[index]->info();
        // A wrong slant costs more than any weight difference.
        const float score = weight_distance(weight, info.weight) + (info.italic == italic ? 0.0f : 10000.0f);
        if (score < best_score) {
            best_score = score;
            best = index;
        }
    }
    return {best, italic && !faces_[best]->info().italic};
}

FaceIndex FontCollection::fallback(char32_t codepoint, FaceIndex primary) const {
    if (faces_[primary]->covers(codepoint)) {
        return primary;
    }
    for (std::size_t index = 0; index < faces_.size(); ++index) {
        if (index != primary && faces_[index]->covers(codepoint)) {
            return static_cast<FaceIndex>(index);
        }
    }
    return primary;
}

}  // namespace zal::render::text
