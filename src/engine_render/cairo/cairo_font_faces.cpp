// Opening FreeType faces from memory and tying their lifetime to Cairo's font faces.
#include "engine_render/cairo/cairo_font_faces.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace zal::render {

// The FreeType library outlives every face opened with it: each Cairo font face holds it,
// since Cairo may keep a face in its own caches after this renderer has gone.
struct CairoFontFaces::Library {
    FT_Library handle = nullptr;
    ~Library() {
        if (handle) {
            FT_Done_FreeType(handle);
        }
    }
};

namespace {

// What a Cairo font face keeps alive: FT_New_Memory_Face does not copy the bytes.
struct FaceOwner {
    std::shared_ptr<void> library;
    text::FontDataRef data;
    FT_Face face = nullptr;
};

const cairo_user_data_key_t kFaceOwnerKey{};

void release_face_owner(void* data) {
    auto* owner = static_cast<FaceOwner*>(data);
    FT_Done_Face(owner->face);
    delete owner;
}

}  // namespace

CairoFontFaces::CairoFontFaces() : library_(std::make_shared<Library>()) {
    if (FT_Init_FreeType(&library_->handle) != 0) {
        library_->handle = nullptr;
    }
}

CairoFontFaces::~CairoFontFaces() = default;

cairo_font_face_t* CairoFontFaces::face(const FontRef& font) {
    if (!font.data || font.data->bytes().empty()) {
        return nullptr;
    }
    const Key key{font.data->id(), font.face_index};
    if (auto found = faces_.find(key); found != faces_.end()) {
        return found->second.get();
    }
    CairoFontFace& slot = faces_[key];
    if (!library_->handle) {
        return nullptr;
    }
    const std::span<const std::uint8_t> bytes = font.data->bytes();
    FT_Face ft_face = nullptr;
    if (FT_New_Memory_Face(library_->handle, bytes.data(), static_cast<FT_Long>(bytes.size()),
                           static_cast<FT_Long>(font.face_index), &ft_face) != 0) {
        return nullptr;
    }
    auto* owner = new FaceOwner{library_, font.data, ft_face};
    CairoFontFace cairo_face(cairo_ft_font_face_create_for_ft_face(ft_face, 0));
    if (cairo_font_face_set_user_data(cairo_face.get(), &kFaceOwnerKey, owner,
                                      release_face_owner) != CAIRO_STATUS_SUCCESS) {
        // Cairo could not take ownership: drop its face first, then ours.
        cairo_face.reset();
        release_face_owner(owner);
        return nullptr;
    }
    slot = std::move(cairo_face);
    return slot.get();
}

}  // namespace zal::render
