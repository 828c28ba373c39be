// Parses font files: FreeType decides which faces are usable, HarfBuzz reads their names
// and style (it is what shapes them later).
#include "engine_render/text/face_info.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <memory>

namespace zal::render::text {

namespace {

// These deleters let `unique_ptr` release the FreeType library and faces on every early return
// from `scan_faces`.
struct FtLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FtFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FtLibrary = std::unique_ptr<std::remove_pointer_t<FT_Library>, FtLibraryDeleter>;
using FtFace = std::unique_ptr<std::remove_pointer_t<FT_Face>, FtFaceDeleter>;

// Returns null when FreeType cannot open face `index`, so the caller can skip that face instead of
// failing the whole file.
FtFace open_face(FT_Library library, std::span<const std::uint8_t> bytes, FT_Long index) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index, &face) != 0) {
        return nullptr;
    }
    return FtFace(face);
}

std::string ot_name(hb_face_t* face, hb_ot_name_id_t id) {
    // The first call passes no buffer and only asks for the name's length. The lookup uses no
    // specific language, and 0 means the name is absent.
    unsigned int length = hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, nullptr, nullptr);
    if (length == 0) {
        return {};
    }
    // One extra byte is left for HarfBuzz's terminating NUL. The second call then updates
    // `capacity` to the length actually written, and the resize trims the terminator.
    std::string name(length + 1, '\0');
    unsigned int capacity = length + 1;
    hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &capacity, name.data());
    name.resize(capacity);
    return name;
}

// The family is taken from the typographic name, then the legacy family name, then FreeType's
// `family_name`, stopping at the first that is non-empty. A face counts as italic when HarfBuzz's
// italic value exceeds 0.5 or FreeType sets its italic flag. The temporary HarfBuzz face and font
// are destroyed here; the blob stays with the caller.
FaceInfo describe(hb_blob_t* blob, const FT_Face ft_face, std::uint32_t index) {
    FaceInfo info;
    info.index = index;
    hb_face_t* face = hb_face_create(blob, index);
    hb_font_t* font = hb_font_create(face);
    info.family = ot_name(face, HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY);
    if (info.family.empty()) {
        info.family = ot_name(face, HB_OT_NAME_ID_FONT_FAMILY);
    }
    if (info.family.empty() && ft_face->family_name != nullptr) {
        info.family = ft_face->family_name;
    }
    info.weight = hb_style_get_value(font, HB_STYLE_TAG_WEIGHT);
    info.italic = hb_style_get_value(font, HB_STYLE_TAG_ITALIC) > 0.5f || (ft_face->style_flags & FT_STYLE_FLAG_ITALIC);
    hb_font_destroy(font);
    hb_face_destroy(face);
    return info;
}

}  // namespace

std::vector<FaceInfo> scan_faces(std::span<const std::uint8_t> bytes) {
    std::vector<FaceInfo> faces;
    // HarfBuzz blob sizes are `unsigned int`, so larger inputs are refused before the cast on the
    // `hb_blob_create` call could truncate them.
    if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) {  // HarfBuzz blobs are 32-bit sized
        return faces;
    }
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0) {
        return faces;
    }
    FtLibrary library(raw_library);
    // Face 0 is opened first only to learn `num_faces`; the loop then reuses it rather than
    // opening it a second time.
    FtFace first = open_face(library.get(), bytes, 0);
    if (!first) {
        return faces;
    }
    const FT_Long count = first->num_faces;
    // The read-only blob wraps `bytes` without copying, so the bytes must outlive it; it is
    // destroyed only after every face is described.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    for (FT_Long index = 0; index < count; ++index) {
        // Index 0 takes over the already-open `first`; every other index opens its own face, which
        // is freed at the end of that iteration.
        FtFace face = index == 0 ? std::move(first) : open_face(library.get(), bytes, index);
        // A face without glyphs or without a Unicode map cannot show any text.
        if (!face || face->num_glyphs == 0 || face->charmap == nullptr) {
            continue;
        }
        FaceInfo info = describe(blob, face.get(), static_cast<std::uint32_t>(index));
        // Faces with no family name are dropped, so the result can hold fewer entries than
        // `num_faces`.
        if (!info.family.empty()) {
            faces.push_back(std::move(info));
        }
    }
    hb_blob_destroy(blob);
    return faces;
}

}  // namespace zal::render::text
