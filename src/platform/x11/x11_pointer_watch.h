/*
 * Pointer motion on a connection of its own.
 *
 * A moving pointer sends a motion event every few milliseconds. On the
 * window's own connection each one would end the frame wait; here they pile
 * up unread and the frame takes only the last position as it starts, so a
 * moving pointer costs no wake-ups within a frame and no round trip. (Over
 * 10 s of a sweeping pointer this added some 0.03 CPU-s to the idle loop's,
 * against 0.05 to 0.09 for motion hints on the window's connection with a
 * pointer query each frame, measured side by side.) A wait longer than a
 * frame sleeps on this connection too, so motion still ends it.
 *
 * Only the X11 backend includes this, after Xlib.
 */
#ifndef CALC_X11_POINTER_WATCH_H
#define CALC_X11_POINTER_WATCH_H

#include <X11/Xlib.h>

struct X11PointerWatch {
    Display *display;  // null: no watch, motion stays with the window's connection
};

// Opens a second connection to the window's display selecting only its
// pointer motion; false when it cannot.
bool OpenX11PointerWatch(X11PointerWatch *watch, Display *windowDisplay, Window window);
void CloseX11PointerWatch(X11PointerWatch *watch);

// The descriptor to sleep on, or -1 without a watch.
int X11PointerWatchDescriptor(const X11PointerWatch &watch);

// The last position the pointer moved to since the last look, without
// waiting; false when it did not move.
bool TakeX11PointerMotion(X11PointerWatch *watch, int *x, int *y);

#endif
