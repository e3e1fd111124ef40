/*
 * The pointer hold on X11: an input-only child window over the area in which
 * the app has said motion cannot change the picture.
 *
 * The pointer's own connection (x11_pointer_watch.h) still gets every motion,
 * but while the pointer is inside the hold window the frame wait does not
 * sleep on that connection: the motion piles up unread, wakes nothing and is
 * taken as the next frame starts. The window selects only the pointer's
 * crossings, on the window's connection, so leaving it wakes the wait at
 * once. It draws nothing and takes no input of its own: buttons and keys go
 * on to the window beneath, and its pointer shape is the window's.
 *
 * Only the X11 backend includes this, after Xlib.
 */
#ifndef CALC_X11_POINTER_HOLD_H
#define CALC_X11_POINTER_HOLD_H

#include <X11/Xlib.h>

struct X11PointerHold {
    Display *display;  // null: no hold window
    Window window;
    bool mapped;
    int x, y, width, height;  // where it lies, while mapped
    bool inside;              // the pointer is in it, as the last crossing said
};

// Makes the hold window in `parent`, unmapped; false when it cannot.
bool OpenX11PointerHold(X11PointerHold *hold, Display *display, Window parent);
void CloseX11PointerHold(X11PointerHold *hold);

// Puts the window over the pixels strictly inside the area (x + width and
// y + height computed as the hover tests do), clipped to a parent of this
// size, or takes it away when `held` is false or no pixel is inside. Sends
// requests only for a change, and needs no reply.
void PlaceX11PointerHold(X11PointerHold *hold, bool held, float x, float y, float width, float height,
                         int parentWidth, int parentHeight);

// Takes the event when it is the hold window's crossing: true then.
bool X11PointerHoldEvent(X11PointerHold *hold, const XEvent &event);

// Whether the pointer is inside the hold window: its motion then changes nothing.
bool X11PointerHeld(const X11PointerHold &hold);

#endif
