/*
 * The pointer's shape over the window: each shape's cursor is made from the
 * X cursor font the first time it is shown, so a run that never changes the
 * shape makes none; the default shape is the one the window inherits.
 */
#include "x11_pointer_shape.h"

#include "core_selection.h"
#include "raylib.h"

#include <X11/cursorfont.h>

namespace {

struct FontCursor {
    int shape;  // MouseCursor
    unsigned int glyph;
    Cursor cursor;  // None until first shown
};

struct X11PointerShapes {
    Display *display;
    Window window;
    FontCursor cursors[3];
};

X11PointerShapes shapes;

Cursor CursorFor(int shape)
{
    for (FontCursor &font : shapes.cursors) {
        if (font.shape != shape) continue;
        if (font.cursor == None) font.cursor = XCreateFontCursor(shapes.display, font.glyph);
        return font.cursor;
    }
    return None;
}

}  // namespace

void X11PointerShapeAttach(Display *display, Window window)
{
    shapes = X11PointerShapes{display,
                              window,
                              {{MOUSE_CURSOR_ARROW, XC_left_ptr, None},
                               {MOUSE_CURSOR_IBEAM, XC_xterm, None},
                               {MOUSE_CURSOR_POINTING_HAND, XC_hand2, None}}};
}

void X11PointerShapeDetach()
{
    if (shapes.display == nullptr) return;
    for (const FontCursor &font : shapes.cursors) {
        if (font.cursor != None) XFreeCursor(shapes.display, font.cursor);
    }
    shapes = X11PointerShapes{};
}

void X11SetPointerShape(int shape)
{
    if (shapes.display == nullptr) return;
    const Cursor cursor = CursorFor(shape);
    if (cursor != None) XDefineCursor(shapes.display, shapes.window, cursor);
    else XUndefineCursor(shapes.display, shapes.window);
    XFlush(shapes.display);
}
