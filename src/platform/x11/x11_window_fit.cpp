/*
 * The X server's room for a new window: Xft.dpi from the resource string
 * the desktop keeps on the root window, and the work area the window manager
 * publishes. Two property reads at start-up, nothing afterwards.
 */
#include "x11_window_fit.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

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

WindowSize X11StartSize(Display *display, WindowSize asked, WindowSize smallest)
{
    return FitStartSize(asked, X11DesktopDpi(display), X11WorkArea(display), smallest);
}
