/*
 * The X server's room for a new window: Xft.dpi from the resource string
 * the desktop keeps on the root window, and the work area the window manager
 * publishes. Two property reads at start-up, nothing afterwards.
 */
#include "x11_window_fit.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// A CARDINAL list of the root window (32-bit items, as longs); null when
// the property is missing or of another kind. The caller frees it.
unsigned long *RootCardinals(Display *display, Atom property, unsigned long *count)
{
    if (property == None) return nullptr;
    Atom type = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_CARDINAL,
                                          &type, &format, count, &after, &data);
    if (status != Success || type != XA_CARDINAL || format != 32 || data == nullptr) {
        if (data != nullptr) XFree(data);
        return nullptr;
    }
    return reinterpret_cast<unsigned long *>(data);
}

}  // namespace

double X11DesktopDpi(Display *display)
{
    const char *resources = XResourceManagerString(display);
    if (resources == nullptr) return 0.0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return 0.0;
    double dpi = 0.0;
    char *type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True && value.addr != nullptr) {
        char *end = nullptr;
        const double read = std::strtod(value.addr, &end);
        if (end != value.addr && std::isfinite(read) && read > 0.0) dpi = read;
    }
    XrmDestroyDatabase(database);
    return dpi;
}

WindowSize X11WorkArea(Display *display)
{
    const int screen = DefaultScreen(display);
    WindowSize area{DisplayWidth(display, screen), DisplayHeight(display, screen)};
    // Both names in one round trip; a server where no window manager ever
    // named them has neither property.
    char *names[] = {const_cast<char *>("_NET_CURRENT_DESKTOP"), const_cast<char *>("_NET_WORKAREA")};
    Atom atoms[2] = {None, None};
    XInternAtoms(display, names, 2, True, atoms);
    unsigned long desktop = 0, count = 0;
    if (unsigned long *current = RootCardinals(display, atoms[0], &count)) {
        if (count >= 1) desktop = current[0];
        XFree(current);
    }
    // Four numbers a desktop: x, y, width, height.
    if (unsigned long *areas = RootCardinals(display, atoms[1], &count)) {
        if (desktop < count / 4 && areas[4 * desktop + 2] > 0 && areas[4 * desktop + 3] > 0) {
            area = WindowSize{static_cast<int>(areas[4 * desktop + 2]), static_cast<int>(areas[4 * desktop + 3])};
        }
        XFree(areas);
    }
    return area;
}

WindowSize X11StartSize(Display *display, WindowSize asked, WindowSize smallest, FrameExtents frame)
{
    return FitStartSize(asked, X11DesktopDpi(display), RoomInsideFrame(X11WorkArea(display), frame), smallest);
}

Atom X11FrameExtentsAtom(Display *display)
{
    return XInternAtom(display, "_NET_FRAME_EXTENTS", False);
}

bool ReadX11FrameExtents(Display *display, Window window, Atom frameExtents, FrameExtents *frame)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, window, frameExtents, 0, 4, False, XA_CARDINAL, &type, &format,
                                          &count, &after, &data);
    const bool read = status == Success && type == XA_CARDINAL && format == 32 && count == 4 && data != nullptr;
    if (read) {
        // Left, right, top, bottom; each a side no real frame comes near 65536 pixels on.
        const auto *sides = reinterpret_cast<const unsigned long *>(data);
        const auto side = [](unsigned long value) { return value > 65535 ? 0 : static_cast<int>(value); };
        *frame = FrameExtents{side(sides[0]), side(sides[1]), side(sides[2]), side(sides[3])};
    }
    if (data != nullptr) XFree(data);
    return read;
}

namespace {

bool ManagerSupports(Display *display, Atom wanted)
{
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    if (supported == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                                          &type, &format, &count, &after, &data);
    bool found = false;
    if (status == Success && type == XA_ATOM && format == 32 && data != nullptr) {
        const auto *atoms = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data != nullptr) XFree(data);
    return found;
}

double Seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Waits for the property to change on the window; other property changes
// of the unmapped window (its own names and hints) are passed over.
bool AwaitProperty(Display *display, Window window, Atom property, double seconds)
{
    const double until = Seconds() + seconds;
    for (;;) {
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, PropertyNotify, &event)) {
            if (event.xproperty.atom == property && event.xproperty.state == PropertyNewValue) return true;
        }
        const double left = until - Seconds();
        if (left <= 0.0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left * 1000.0) + 1);
    }
}

}  // namespace

bool RequestX11FrameExtents(Display *display, Window window, Atom frameExtents, double seconds,
                            FrameExtents *frame)
{
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    if (!ManagerSupports(display, request)) return false;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    const Window root = DefaultRootWindow(display);
    XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
    XFlush(display);
    return AwaitProperty(display, window, frameExtents, seconds) &&
           ReadX11FrameExtents(display, window, frameExtents, frame);
}
