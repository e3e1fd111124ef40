/*
 * What the X server says about room for a new window: the desktop's scale
 * (Xft.dpi in the X resources) and its work area.
 */
#ifndef CALC_PLATFORM_X11_WINDOW_FIT_H
#define CALC_PLATFORM_X11_WINDOW_FIT_H

#include "window_fit.h"

#include <X11/Xlib.h>

// Xft.dpi from the resources the desktop set on the root window; 0 when
// there is none or it is not a number.
double X11DesktopDpi(Display *display);

// The current desktop's work area (_NET_WORKAREA), else the whole screen.
WindowSize X11WorkArea(Display *display);

// The size a window asked at `asked` should start at on this display, never
// below `smallest` (FitStartSize with the two above).
WindowSize X11StartSize(Display *display, WindowSize asked, WindowSize smallest);

#endif
