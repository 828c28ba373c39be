// The OS pointer shapes for the node cursors: each of the 23 names shown as the nearest
// system cursor the windowing library offers.
#pragma once

#include <array>

#include "engine_core/node.h"

struct SDL_Cursor;

namespace zal::platform {

class CursorShapes {
public:
    CursorShapes() = default;
    CursorShapes(const CursorShapes&) = delete;
    CursorShapes& operator=(const CursorShapes&) = delete;
    ~CursorShapes();

    // Shows `cursor` on the pointer; drivers without system cursors (dummy, offscreen) keep none.
    void show(core::Cursor cursor);

private:
    std::array<SDL_Cursor*, 23> made_{};
};

}  // namespace zal::platform
