/*
 * What a window tells the window manager about itself.
 */
#include "x11_window_properties.h"

#include "window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <cstdlib>

namespace {

// The two halves of WM_CLASS, instance first. Desktops commonly match the class against a desktop
// entry, so changing it can part the window from its launcher and icon.
constexpr const char *INSTANCE_NAME = "calculator";
constexpr const char *CLASS_NAME = "io.github.exactcalc.Calculator";

// The cast matters where char is signed: the byte 0xC3 would read as -61 and slip past the test
// against 127.
bool IsAscii(const char *text)
{
    for (const char *p = text; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(*p) > 127) return false;
    }
    return true;
}

// Replaces the property with the text's bytes, without the terminating NUL; an empty text leaves
// an empty property, not a missing one.
void SetText(Display *display, Window window, Atom property, Atom type, const char *text)
{
    XChangeProperty(display, window, property, type, 8, PropModeReplace, reinterpret_cast<const unsigned char *>(text),
                    static_cast<int>(std::strlen(text)));
}

}  // namespace

// Atoms come back in the order of the names, and X11Atoms is filled by position, so the names here
// and its fields must keep the same order. Names the server does not know yet are created; on
// failure *atoms is left as it was.
bool InternX11Atoms(Display *display, X11Atoms *atoms)
{
    char *names[] = {
        const_cast<char *>("WM_PROTOCOLS"),   const_cast<char *>("WM_DELETE_WINDOW"),
        const_cast<char *>("_NET_WM_PING"),   const_cast<char *>("_NET_WM_NAME"),
        const_cast<char *>("_NET_WM_ICON_NAME"), const_cast<char *>("UTF8_STRING"),
        const_cast<char *>("_NET_WM_PID"),    const_cast<char *>("_NET_WM_ICON"),
    };
    Atom found[8];
    if (XInternAtoms(display, names, 8, False, found) == 0) return false;
    *atoms = X11Atoms{found[0], found[1], found[2], found[3], found[4], found[5], found[6], found[7]};
    return true;
}

void SetX11WindowIdentity(Display *display, Window window, const X11Atoms &atoms, const char *title)
{
    // WM_NAME in Latin-1 where the title allows, else in UTF-8 as many clients do.
    const Atom legacyType = IsAscii(title) ? XA_STRING : atoms.utf8String;
    // ASCII bytes mean the same in Latin-1 and UTF-8. A UTF-8 "é" (C3 A9) marked as STRING would
    // be shown as two characters.
    SetText(display, window, XA_WM_NAME, legacyType, title);
    SetText(display, window, XA_WM_ICON_NAME, legacyType, title);
    SetText(display, window, atoms.netWmName, atoms.utf8String, title);
    SetText(display, window, atoms.netWmIconName, atoms.utf8String, title);

    XClassHint classHint{const_cast<char *>(INSTANCE_NAME), const_cast<char *>(CLASS_NAME)};
    XSetClassHint(display, window, &classHint);

    // One byte less than the array is offered, so the last zero stays as the terminator even if
    // the name is cut short. Without a host name the property is left out.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) SetText(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, host);
    // Widened because Xlib reads a format 32 item as a long: given the address of a 4-byte pid it
    // would read past it where longs take 8 bytes.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display, window, &hints);

    // Naming a protocol here commits the event loop to it: the close button then arrives as a
    // client message instead of ending the connection, and pings want a reply.
    Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
    XSetWMProtocols(display, window, protocols, 2);
}

// The hints are replaced as a whole, so a later call with no limits lifts earlier ones. For a
// fixed window its size overrides the minimum: 300 x 400 asked as minimum at 360 x 540 gives 360 x
// 540 for both limits, and a new fixed size needs a new call.
void SetX11SizeHints(Display *display, Window window, int minWidth, int minHeight, bool resizable, int width,
                     int height)
{
    XSizeHints hints{};
    if (minWidth > 0 && minHeight > 0) {
        hints.flags |= PMinSize;
        hints.min_width = minWidth;
        hints.min_height = minHeight;
    }
    if (!resizable) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = width;
        hints.min_height = hints.max_height = height;
    }
    XSetWMNormalHints(display, window, &hints);
}

// Format 32 data travels as longs in Xlib, whatever their size. Without the
// memory for it the window goes without its icon.
void SetX11WindowIcon(Display *display, Window window, const X11Atoms &atoms)
{
    // First pass: each image takes its width, its height and one item a pixel, so 48 x 48 needs 2
    // + 2304 = 2306. The second pass must meet the same images, since it writes without checking
    // the room.
    size_t count = 0;
    for (int i = 0; i < WindowIconCount(); ++i) {
        const WindowIconImage icon = WindowIconAt(i);
        count += 2 + static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
    }
    // XChangeProperty takes the item count as an int.
    if (count == 0 || count > INT_MAX) return;
    auto *values = static_cast<unsigned long *>(std::malloc(count * sizeof(unsigned long)));
    if (values == nullptr) return;
    size_t at = 0;
    for (int i = 0; i < WindowIconCount(); ++i) {
        const WindowIconImage icon = WindowIconAt(i);
        values[at++] = static_cast<unsigned long>(icon.width);
        values[at++] = static_cast<unsigned long>(icon.height);
        const long pixels = static_cast<long>(icon.width) * icon.height;
        for (long p = 0; p < pixels; ++p) {
            // From bytes R, G, B, A to one ARGB number: 10 20 30 FF becomes FF102030.
            const uint8_t *rgba = icon.rgba + 4 * p;
            values[at++] = static_cast<unsigned long>(rgba[3]) << 24 | static_cast<unsigned long>(rgba[0]) << 16 |
                           static_cast<unsigned long>(rgba[1]) << 8 | rgba[2];
        }
    }
    XChangeProperty(display, window, atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values), static_cast<int>(count));
    std::free(values);
}

bool ReadX11RootTextProperty(Display *display, const char *name, char *text, int capacity)
{
    const Atom property = XInternAtom(display, name, True);
    if (property == None || capacity <= 0) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    // The length is asked in 32-bit units, rounded up past the capacity: 10 gives 3 units, 12
    // bytes. Anything longer shows in `after`.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, capacity / 4 + 1, False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
    // Strictly fewer items than the capacity leaves room for the NUL: with 10, nine bytes fit and
    // ten do not. An empty property counts as not found, and text is written only on success.
    const bool found = status == Success && data != nullptr && format == 8 && items > 0 && after == 0 &&
                       items < static_cast<unsigned long>(capacity);
    if (found) {
        std::memcpy(text, data, items);
        text[items] = '\0';
    }
    if (data != nullptr) XFree(data);
    return found;
}
