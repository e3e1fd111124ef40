/*
 * The pointer hold on X11: input-only child windows over the areas in which
 * the app has said motion cannot change the picture.
 *
 * The pointer's own connection (x11_pointer_watch.h) still gets every motion,
 * but while the pointer is inside the current hold window the frame wait does
 * not sleep on that connection: the motion piles up unread, wakes nothing and
 * is taken as the next frame starts. The windows select only the pointer's
 * crossings, on the window's connection, so leaving the current one wakes
 * the wait at once. The windows of areas given before stay where they are
 * (one per keypad button, say), so that moving on into one of them costs no
 * request and no further wait for the server: its entry came with the
 * leave. They draw nothing and take no input of their own: buttons and keys
 * go on to the window beneath, and their pointer shape is the window's.
 *
 * Only the X11 backend includes this, after Xlib.
 */
#ifndef CALC_X11_POINTER_HOLD_H
#define CALC_X11_POINTER_HOLD_H

#include <X11/Xlib.h>

constexpr int X11_HOLD_WINDOWS = 40;  // the thirty buttons, the two lines and the space around them

struct X11HoldWindow {
    Window window;  // 0: not made yet
    bool mapped;
    int x, y, width, height;  // where it lies, while mapped
    bool inside;              // the pointer is in it, as the last crossing said
    unsigned long used;       // when it was last the current one
};

struct X11PointerHold {
    Display *display;  // null: no hold windows
    Window parent;
    X11HoldWindow windows[X11_HOLD_WINDOWS];
    int current;       // the window over this wait's area, or -1
    unsigned long clock;
};

// Hold windows in `parent`, made as areas come.
void OpenX11PointerHold(X11PointerHold *hold, Display *display, Window parent);
void CloseX11PointerHold(X11PointerHold *hold);

// Makes the window over the pixels strictly inside the area (x + width and
// y + height computed as the hover tests do), clipped to a parent of this
// size, the current one, or none when `held` is false or no pixel is inside.
// Sends requests only for an area no window lies over yet; needs no reply.
void PlaceX11PointerHold(X11PointerHold *hold, bool held, float x, float y, float width, float height,
                         int parentWidth, int parentHeight);

// Takes the event when it is a hold window's crossing: true then. *left
// tells whether the pointer left the current window, and *x, *y where it was
// then, in the parent's coordinates.
bool X11PointerHoldEvent(X11PointerHold *hold, const XEvent &event, bool *left, int *x, int *y);

// Whether the pointer is inside the current hold window: its motion then changes nothing.
bool X11PointerHeld(const X11PointerHold &hold);

#endif
