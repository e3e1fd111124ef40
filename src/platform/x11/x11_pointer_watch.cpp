/*
 * Pointer motion on a connection of its own.
 */
#include "x11_pointer_watch.h"

#include "x11_error_trap.h"

bool OpenX11PointerWatch(X11PointerWatch *watch, Display *windowDisplay, Window window)
{
    *watch = X11PointerWatch{};
    Display *display = XOpenDisplay(DisplayString(windowDisplay));
    if (display == nullptr) return false;
    WatchX11ConnectionLoss(display);
    XSelectInput(display, window, PointerMotionMask);
    XFlush(display);
    watch->display = display;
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

bool TakeX11PointerMotion(X11PointerWatch *watch, int *x, int *y)
{
    Display *display = watch->display;
    if (display == nullptr) return false;
    XEventsQueued(display, QueuedAfterReading);
    bool moved = false;
    while (XEventsQueued(display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MotionNotify) continue;
        *x = event.xmotion.x;
        *y = event.xmotion.y;
        moved = true;
    }
    return moved;
}
