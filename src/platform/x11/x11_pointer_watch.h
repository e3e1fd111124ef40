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
 * frame sleeps on this connection too, so motion still ends it. The
 * window's entries come here too: an entry from a child of ours (the edge
 * between two buttons, entered from one) needs no wake of its own.
 *
 * Only the X11 backend includes this, after Xlib.
 */
#ifndef CALC_X11_POINTER_WATCH_H
#define CALC_X11_POINTER_WATCH_H

#include <X11/Xlib.h>

struct X11PointerWatch {
    Display *display;  // null: no watch, motion stays with the window's connection
    Window window;
};

// Opens a second connection to the window's display selecting only its
// pointer motion and entries; false when it cannot.
bool OpenX11PointerWatch(X11PointerWatch *watch, Display *windowDisplay, Window window);
void CloseX11PointerWatch(X11PointerWatch *watch);

// The descriptor to sleep on, or -1 without a watch.
int X11PointerWatchDescriptor(const X11PointerWatch &watch);

// Where an event of this connection says the pointer is, when it says:
// the window's motion and entries here; the backend adds the hold windows'.
using X11PointerPosition = bool (*)(const XEvent &event, int *x, int *y);
bool X11PointerWatchPosition(const X11PointerWatch &watch, const XEvent &event, int *x, int *y);

// Every event that came since the last look, in order and without waiting,
// goes to `position`; the last position one of them told is *x, *y: false
// when none told one.
bool TakeX11PointerEvents(X11PointerWatch *watch, X11PointerPosition position, int *x, int *y);

// Whether Xlib holds events of this connection already, which no poll wakes for.
bool X11PointerEventsQueued(const X11PointerWatch &watch);

#endif
