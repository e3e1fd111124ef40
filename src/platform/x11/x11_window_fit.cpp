/*
 * The X server's room for a new window: Xft.dpi from the resource string
 * the desktop keeps on the root window, and the work area the window manager
 * publishes. Two property reads at start-up, nothing afterwards.
 */
#include "x11_window_fit.h"

#include "x11_deadline.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

namespace {

// A list of 32-bit items of the root window, of the type wanted (CARDINAL,
// ATOM), as longs; null when the property is missing or of another kind.
// The caller frees it.
unsigned long *RootList(Display *display, Atom property, Atom wanted, unsigned long *count)
{
    if (property == None) return nullptr;
    Atom type = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, wanted,
                                          &type, &format, count, &after, &data);
    if (status != Success || type != wanted || format != 32 || data == nullptr) {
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
    if (unsigned long *current = RootList(display, atoms[0], XA_CARDINAL, &count)) {
        if (count >= 1) desktop = current[0];
        XFree(current);
    }
    // Four numbers a desktop: x, y, width, height.
    if (unsigned long *areas = RootList(display, atoms[1], XA_CARDINAL, &count)) {
        if (desktop < count / 4 && areas[4 * desktop + 2] > 0 && areas[4 * desktop + 3] > 0) {
            area = WindowSize{static_cast<int>(areas[4 * desktop + 2]), static_cast<int>(areas[4 * desktop + 3])};
        }
        XFree(areas);
    }
    return area;
}

X11StartRoom ReadX11StartRoom(Display *display)
{
    return X11StartRoom{X11DesktopDpi(display), X11WorkArea(display)};
}

WindowSize X11StartSize(const X11StartRoom &room, WindowSize asked, WindowSize smallest, FrameExtents frame)
{
    return FitStartSize(asked, room.dpi, RoomInsideFrame(room.workArea, frame), smallest);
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
    unsigned long count = 0;
    unsigned long *atoms = RootList(display, XInternAtom(display, "_NET_SUPPORTED", True), XA_ATOM, &count);
    if (atoms == nullptr) return false;
    bool found = false;
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    XFree(atoms);
    return found;
}

// Waits for the property to change on the window; other property changes
// of the unmapped window (its own names and hints) are passed over.
bool AwaitProperty(Display *display, Window window, Atom property, double seconds)
{
    const double until = X11MonotonicSeconds() + seconds;
    do {
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, PropertyNotify, &event)) {
            if (event.xproperty.atom == property && event.xproperty.state == PropertyNewValue) return true;
        }
    } while (AwaitX11Input(display, until));
    return false;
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
