// Embeds the built-in font files (assets/fonts) into the object file.
#include "engine_render/text/builtin_fonts.h"

#include <array>
#include <cstdint>

// The assembler includes the file's bytes into .rodata between two global labels, aligned to 16
// bytes. The extern "C" arrays name those labels, so end minus begin is the file's size.
// ZAL_FONT_DIR must expand to a string literal. .previous returns to the section that was active
// before, so later compiler output is unaffected.
#define ZAL_EMBED_FONT(symbol, file)                                                   \
    __asm__(".section .rodata\n"                                                       \
            ".global " #symbol "_begin\n"                                              \
            ".balign 16\n" #symbol "_begin:\n"                                         \
            ".incbin \"" ZAL_FONT_DIR "/" file "\"\n"                                  \
            ".global " #symbol "_end\n" #symbol "_end:\n"                              \
            ".previous\n");                                                            \
    extern "C" const std::uint8_t symbol##_begin[];                                     \
    extern "C" const std::uint8_t symbol##_end[];

// Each use defines a <symbol>_begin and <symbol>_end pair. The order of the collection comes from
// the array in builtin_fonts, not from these lines.
ZAL_EMBED_FONT(zal_font_roboto_regular, "Roboto-Regular.ttf")
ZAL_EMBED_FONT(zal_font_roboto_medium, "Roboto-Medium.ttf")
ZAL_EMBED_FONT(zal_font_noto_sans_arabic, "NotoSansArabic-Regular.ttf")
ZAL_EMBED_FONT(zal_font_hack_regular, "Hack-Regular.ttf")

namespace zal::render::text {

namespace {
// Each embedded file is scanned for its faces once, when the static array below is first built.
FontSource embedded(const std::uint8_t* begin, const std::uint8_t* end) {
    FontDataRef data = FontData::from_static({begin, static_cast<std::size_t>(end - begin)});
    std::vector<FaceInfo> faces = scan_faces(data->bytes());
    return {std::move(data), std::move(faces)};
}
}  // namespace

std::span<const FontSource> builtin_fonts() {
    // A function-local static is initialised once, on the first call, and that initialisation is
    // thread-safe. The returned span therefore stays valid for the rest of the program.
    static const std::array<FontSource, 4> fonts{
        embedded(zal_font_roboto_regular_begin, zal_font_roboto_regular_end),
        embedded(zal_font_roboto_medium_begin, zal_font_roboto_medium_end),
        embedded(zal_font_noto_sans_arabic_begin, zal_font_noto_sans_arabic_end),
        embedded(zal_font_hack_regular_begin, zal_font_hack_regular_end),
    };
    return fonts;
}

}  // namespace zal::render::text
