/*
 * What a window tells the window manager about itself: its title, class,
 * machine and process, the protocols it speaks, its size limits and icon.
 *
 * Only the X11 backend includes this, after Xlib.
 */
#ifndef CALC_X11_WINDOW_PROPERTIES_H
#define CALC_X11_WINDOW_PROPERTIES_H

#include <X11/Xlib.h>

// The atoms the window's properties and messages use, fetched in one round trip.
struct X11Atoms {
    Atom wmProtocols, wmDeleteWindow, netWmPing, netWmName, netWmIconName, utf8String, netWmPid, netWmIcon;
};

bool InternX11Atoms(Display *display, X11Atoms *atoms);

// The title as WM_NAME and _NET_WM_NAME (UTF-8), the class
// (instance "calculator", class "io.github.exactcalc.Calculator"),
// WM_CLIENT_MACHINE, _NET_WM_PID, WM_HINTS and WM_PROTOCOLS (the close
// button and the window manager's ping).
void SetX11WindowIdentity(Display *display, Window window, const X11Atoms &atoms, const char *title);

// WM_NORMAL_HINTS: the minimum size (none when 0), and, for a window that is
// not resizable, its size as both minimum and maximum.
void SetX11SizeHints(Display *display, Window window, int minWidth, int minHeight, bool resizable, int width,
                     int height);

// _NET_WM_ICON from the built-in icon images.
void SetX11WindowIcon(Display *display, Window window, const X11Atoms &atoms);

// A text property of the root window (8-bit items) into text, NUL-terminated;
// false when it is not there or does not fit. No atom is made for the name.
bool ReadX11RootTextProperty(Display *display, const char *name, char *text, int capacity);

#endif
