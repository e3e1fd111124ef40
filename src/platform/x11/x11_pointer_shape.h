/*
 * The pointer's shape over an X11 window, from the X cursor font.
 */
#ifndef CALC_PLATFORM_X11_POINTER_SHAPE_H
#define CALC_PLATFORM_X11_POINTER_SHAPE_H

#include <X11/Xlib.h>

// The window whose pointer X11SetPointerShape sets; until then it does nothing.
void X11PointerShapeAttach(Display *display, Window window);
// Frees the cursors made (before the connection closes).
void X11PointerShapeDetach();
// The X11 backend's PlatformSetPointerShape (backend_table.h).
void X11SetPointerShape(int shape);

#endif
