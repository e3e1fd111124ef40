/*
 * The pointer hold on X11: input-only child windows over the areas in which
 * the app has said motion cannot change the picture.
 *
 * The pointer's own connection (x11_pointer_watch.h) still gets every motion,
 * but while the pointer is inside the current hold window the frame wait does
 * not sleep on that connection: the motion piles up unread, wakes nothing and
 * is taken as the next frame starts. Leaving a hold window is told on the
 * window's connection, so leaving the current one wakes the wait at once;
 * entering one is told on the pointer's connection, slept on only when motion
 * ends the wait anyway, so that the entry that comes with every leave (from
 * one button into the next, or into the edge between them and out of it)
 * wakes nothing of its own: a pointer crossing a button costs one wake for
 * the leave and one for the frame it shows in. The windows belong to the
 * pointer's connection, which places them, so that an entry is known to come
 * from the place a window has now; they are all made at once, the first
 * time any is needed, with the one round trip that lets the window's
 * connection select their leaves. The windows of areas given before stay
 * where they are (one per keypad button, say), and the areas the app said
 * its hold areas are mostly taken from get their windows all at once, so that
 * moving on into one of them costs no request. They draw nothing and take no
 * input of their own: buttons and keys go on to the window beneath, and their
 * pointer shape is the window's.
 *
 * Motion inside a window over an area of the layout in force, or over a hold
 * area given under it, is not passed on to the window beneath at all (its
 * do-not-propagate mask), so the pointer's connection is not even sent it:
 * anywhere in such a box the picture is the same, and the entry told where
 * in it the pointer is. A window whose box the layout no longer vouches for
 * passes motion on again from the layout's next placing; the layout changes
 * with the window's size, whose change asks the server where the pointer is.
 *
 * Only the X11 backend includes this, after Xlib.
 */
#ifndef CALC_X11_POINTER_HOLD_H
#define CALC_X11_POINTER_HOLD_H

#include "raylib.h"
#include "x11_hold_crossings.h"

#include <X11/Xlib.h>

constexpr int X11_HOLD_WINDOWS = 40;  // the thirty buttons, the two lines and the space around them

struct X11HoldWindow {
    Window window;
    bool mapped;
    int x, y, width, height;    // where it lies, while mapped
    X11HoldCrossings crossings;  // the pointer connection's serials
    bool layout;                 // over one of the layout's areas, which it is kept for
    bool quiet;                  // motion inside it goes to no one
    unsigned long used;          // when it was last the current one
};

struct X11PointerHold {
    Display *owner;   // the pointer's connection, which makes and places the windows; null: no hold
    Display *leaves;  // the window's connection, told of their leaves
    Window parent;
    bool made;        // the windows exist
    X11HoldWindow windows[X11_HOLD_WINDOWS];
    int current;      // the window over this wait's area, or -1
    unsigned long clock;
    bool layoutPlaced;  // the windows of the layout below are in place
    unsigned layoutGeneration;
    int layoutWidth, layoutHeight;  // the parent's size they were clipped to
};

// Hold windows in `parent`, made when first needed.
void OpenX11PointerHold(X11PointerHold *hold, Display *owner, Display *leaves, Window parent);
void CloseX11PointerHold(X11PointerHold *hold);

// Windows over each of the areas (as PlaceX11PointerHold would make them),
// unless the layout of this generation is in place at this parent size
// already; an area that would overlap one before it in the list gets none.
// Windows left from other areas stay where they are while the layout's do
// not overlap them. Needs no reply once the windows exist.
void PlaceX11PointerLayout(X11PointerHold *hold, unsigned generation, const Rectangle *areas, int count,
                           int parentWidth, int parentHeight);

// Makes the window over the pixels strictly inside the area (x + width and
// y + height computed as the hover tests do), clipped to a parent of this
// size, the current one, or none when `held` is false or no pixel is inside.
// Sends requests only for an area no window lies over yet; needs no reply
// once the windows exist.
void PlaceX11PointerHold(X11PointerHold *hold, bool held, float x, float y, float width, float height,
                         int parentWidth, int parentHeight);

// A leave, from the window's connection: true when it is a hold window's.
// *left tells whether the pointer left the current window, which it was
// known to be inside. (Where it went the pointer's connection tells: a
// leave read late may be of a place the window had before.)
bool X11PointerHoldLeave(X11PointerHold *hold, const XEvent &event, bool *left);

// An entry, from the pointer's connection: true when it is a hold window's,
// with where the pointer was then, in the parent's coordinates.
bool X11PointerHoldEntry(X11PointerHold *hold, const XEvent &event, int *x, int *y);

// Whether the pointer is inside the current hold window: it entered the
// window where it lies now and has not left it since, as far as the events
// read tell. Its motion then changes nothing, and its leave wakes the wait.
bool X11PointerHeld(const X11PointerHold &hold);

#endif
