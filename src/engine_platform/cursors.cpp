/*
 * Shows the node cursors as SDL system cursors, choosing the nearest shape for each name, so
 * several names share a shape and names without a match fall back to the arrow. Each shape is
 * created on its first show and cached in an array indexed by the cursor's value; the destructor
 * frees the cached shapes.
 */
#include "engine_platform/cursors.h"

#include <SDL.h>

namespace zal::platform {
namespace {

SDL_SystemCursor system_cursor(core::Cursor cursor) {
    using C = core::Cursor;
    switch (cursor) {
        case C::default_: return SDL_SYSTEM_CURSOR_ARROW;
        case C::pointer: return SDL_SYSTEM_CURSOR_HAND;
        case C::text: return SDL_SYSTEM_CURSOR_IBEAM;
        case C::grab: return SDL_SYSTEM_CURSOR_HAND;
        case C::grabbing: return SDL_SYSTEM_CURSOR_SIZEALL;
        case C::move: return SDL_SYSTEM_CURSOR_SIZEALL;
        case C::not_allowed: return SDL_SYSTEM_CURSOR_NO;
        case C::wait: return SDL_SYSTEM_CURSOR_WAIT;
        case C::progress: return SDL_SYSTEM_CURSOR_WAITARROW;
        case C::crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case C::help: return SDL_SYSTEM_CURSOR_ARROW;
        case C::col_resize: return SDL_SYSTEM_CURSOR_SIZEWE;
        case C::row_resize: return SDL_SYSTEM_CURSOR_SIZENS;
        case C::ew_resize: return SDL_SYSTEM_CURSOR_SIZEWE;
        case C::ns_resize: return SDL_SYSTEM_CURSOR_SIZENS;
        case C::nesw_resize: return SDL_SYSTEM_CURSOR_SIZENESW;
        case C::nwse_resize: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case C::copy: return SDL_SYSTEM_CURSOR_ARROW;
        case C::cell: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case C::context_menu: return SDL_SYSTEM_CURSOR_ARROW;
        case C::zoom_in: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case C::zoom_out: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case C::all_scroll: return SDL_SYSTEM_CURSOR_SIZEALL;
    }
    // Reached only for a value outside the listed enumerators.
    return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

// Only slots whose creation succeeded hold a cursor.
CursorShapes::~CursorShapes() {
    for (SDL_Cursor* cursor : made_) {
        if (cursor) SDL_FreeCursor(cursor);
    }
}

void CursorShapes::show(core::Cursor cursor) {
    SDL_Cursor*& made = made_[size_t(cursor)];
    // A failed creation leaves the slot null, so the next show tries again and the current cursor
    // is left as it was.
    if (!made) made = SDL_CreateSystemCursor(system_cursor(cursor));
    if (made) SDL_SetCursor(made);
}

}  // namespace zal::platform
