// The faces compiled into the library, in the order every collection starts with them.
#pragma once

#include <span>

#include "engine_render/text/face_info.h"

namespace zal::render::text {

// Roboto Regular, Roboto Medium, Noto Sans Arabic Regular, Hack Regular.
std::span<const FontSource> builtin_fonts();

}  // namespace zal::render::text
