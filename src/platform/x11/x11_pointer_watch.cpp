/*
 * Pointer motion on a connection of its own.
 */
#include "x11_pointer_watch.h"

#include "x11_error_trap.h"

// Keeps a second Xlib connection for pointer events, where a null display stands for no watch. A
// failed open and a close both leave that state; the descriptor is then -1, and draining or
// checking the queue returns false. Draining hands events to the caller's callback oldest first,
// so a later position overwrites an earlier one.
bool OpenX11PointerWatch(X11PointerWatch *watch, Display *windowDisplay, Window window)
{
    *watch = X11PointerWatch{};
    Display *display = XOpenDisplay(DisplayString(windowDisplay));
    if (display == nullptr) return false;
    WatchX11ConnectionLoss(display);
    XSelectInput(display, window, PointerMotionMask | EnterWindowMask);
    // Nothing is read here, so an unflushed selection could sit in Xlib's output buffer and no
    // motion would arrive.
    XFlush(display);
    watch->display = display;
    watch->window = window;
    return true;
}

void CloseX11PointerWatch(X11PointerWatch *watch)
{
    if (watch->display != nullptr) XCloseDisplay(watch->display);
    *watch = X11PointerWatch{};
}

int X11PointerWatchDescriptor(const X11PointerWatch &watch)
{
    return watch.display != nullptr ? ConnectionNumber(watch.display) : -1;
}

bool X11PointerWatchPosition(const X11PointerWatch &watch, const XEvent &event, int *x, int *y)
{
    if (event.xany.window != watch.window) return false;
    if (event.type == MotionNotify) {
        *x = event.xmotion.x;
        *y = event.xmotion.y;
        return true;
    }
    if (event.type == EnterNotify) {
        *x = event.xcrossing.x;
        *y = event.xcrossing.y;
        return true;
    }
    return false;
}

bool TakeX11PointerEvents(X11PointerWatch *watch, X11PointerPosition position, int *x, int *y)
{
    Display *display = watch->display;
    if (display == nullptr) return false;
    // Reads the socket once without blocking; the loop then counts only events already in memory,
    // so a steady stream of motion cannot keep it running.
    XEventsQueued(display, QueuedAfterReading);
    bool told = false;
    while (XEventsQueued(display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (position(event, x, y)) told = true;
    }
    return told;
}

bool X11PointerEventsQueued(const X11PointerWatch &watch)
{
    return watch.display != nullptr && XEventsQueued(watch.display, QueuedAlready) > 0;
}
