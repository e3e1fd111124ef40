/*
 * What the X server says about room for a new window: the desktop's scale
 * (Xft.dpi in the X resources), its work area, and the frame its window
 * manager puts around a window.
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

// The two above, read once at start-up: the frame the window manager gives
// comes later and is fitted into the same room.
struct X11StartRoom {
    double dpi;
    WindowSize workArea;
};
X11StartRoom ReadX11StartRoom(Display *display);

// The size a window asked at `asked` should start at in that room, never
// below `smallest` (FitStartSize), with the window manager's frame in the
// work area too (all zero before it is known). Asks the server nothing.
WindowSize X11StartSize(const X11StartRoom &room, WindowSize asked, WindowSize smallest, FrameExtents frame);

// The name of the window manager's frame property, _NET_FRAME_EXTENTS.
Atom X11FrameExtentsAtom(Display *display);

// The frame the window manager gives the window (_NET_FRAME_EXTENTS);
// false while it has set none.
bool ReadX11FrameExtents(Display *display, Window window, Atom frameExtents, FrameExtents *frame);

// Before the window is mapped: asks a window manager that says it answers
// (_NET_REQUEST_FRAME_EXTENTS among its _NET_SUPPORTED) for the frame it
// will give the window, and waits up to `seconds` for the property to come.
// The window must select PropertyChangeMask. False without an answer; the
// frame is then read once the manager sets it on the mapped window.
bool RequestX11FrameExtents(Display *display, Window window, Atom frameExtents, double seconds,
                            FrameExtents *frame);

#endif
