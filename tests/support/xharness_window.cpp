/*
 * X harness, windows: lookup, geometry, title, size hints, resize and close.
 */
#include "xharness_window.h"

#include "xharness_internal.h"
#include "xharness_process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace xh {

namespace {

// A window whose title cannot be read does not match, not even an empty title, because the failed
// read is tested before the text is compared.
bool TitleMatches(Display *display, XWindow window, const std::string &title)
{
    std::string name;
    return GetWindowTitle(display, window, &name) && name == title;
}

// Searches the children of a window, and their children, for the title.
XWindow SearchTree(Display *display, XWindow parent, const std::string &title, int depth)
{
    Window root, ownParent;
    Window *children = nullptr;
    unsigned int count = 0;
    BeginErrorTrap();
    Status ok = XQueryTree(display, parent, &root, &ownParent, &children, &count);
    // A window can vanish after its parent listed it. That branch then counts as having no match
    // and the caller goes on with the next sibling.
    if (!EndErrorTrap(display) || ok == 0) return 0;
    XWindow found = 0;
    // All siblings are tested before any of them is descended into, so a match at this level wins
    // over one nested under an earlier sibling. XQueryTree lists children from the bottom of the
    // stack up, so among equal titles the lowest window is taken.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (GetViewable(display, children[i]) && TitleMatches(display, children[i], title)) found = children[i];
    }
    // depth counts the further levels: 1 tests the children and grandchildren of the first parent,
    // 0 only the children.
    for (unsigned int i = 0; i < count && found == 0 && depth > 0; ++i) {
        found = SearchTree(display, children[i], title, depth - 1);
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

namespace detail {

namespace {

// X errors (a window that vanished between two requests, say) must not end
// the test program, as Xlib's default handler does: they are counted instead.
int xErrorCount = 0;
int xLastErrorCode = 0;

// Returning lets the program carry on, since Xlib ignores the handler's result.
int CountXError(Display *, XErrorEvent *event)
{
    ++xErrorCount;
    xLastErrorCode = event->error_code;
    return 0;
}

// Xlib ends the process even if this handler returns, so it prints its own message and picks the
// exit status, 2.
int ReportXIOError(Display *)
{
    std::fputs("xharness: lost the connection to the X server\n", stderr);
    std::exit(2);
}

}  // namespace

// The handlers apply to the whole process, not to one display. The error traps depend on them:
// under Xlib's default handler the first X error would end the program before EndErrorTrap could
// report it.
void InstallErrorHandlers()
{
    XSetErrorHandler(CountXError);
    XSetIOErrorHandler(ReportXIOError);
}

// One counter serves every trap, so traps must not nest: an inner one would wipe the errors the
// outer one had counted. Helpers with a trap of their own, such as GetViewable, are therefore
// called outside an open trap.
void BeginErrorTrap()
{
    xErrorCount = 0;
}

bool EndErrorTrap(Display *display)
{
    // Requests are buffered and their errors arrive later. The round trip delivers them to
    // CountXError before the counter is read, and False keeps queued events.
    XSync(display, False);
    return xErrorCount == 0;
}

bool GetViewable(Display *display, XWindow window)
{
    XWindowAttributes attributes;
    BeginErrorTrap();
    Status ok = XGetWindowAttributes(display, window, &attributes);
    if (!EndErrorTrap(display) || ok == 0) return false;
    // IsViewable also requires every ancestor to be mapped, so a mapped window inside a hidden
    // parent yields false.
    return attributes.map_state == IsViewable;
}

}  // namespace detail

XWindow FindWindowNow(Display *display, const std::string &title)
{
    return SearchTree(display, DefaultRootWindow(display), title, 1);
}

bool FindWindowByTitle(Display *display, const std::string &title, double timeoutSeconds, XWindow *window)
{
    double deadline = Now() + timeoutSeconds;
    while (true) {
        *window = FindWindowNow(display, title);
        if (*window != 0) return true;
        // The deadline is checked after the search, so even a timeout of 0 searches once.
        if (Now() > deadline) return Fail("no viewable window titled \"" + title + "\" appeared");
        SleepMs(1);
    }
}

bool GetWindowGeometry(Display *display, XWindow window, WindowGeometry *geometry)
{
    XWindowAttributes attributes;
    BeginErrorTrap();
    Status ok = XGetWindowAttributes(display, window, &attributes);
    if (!EndErrorTrap(display) || ok == 0) return Fail("the window is gone");
    Window child;
    int rootX = 0, rootY = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own origin is translated to the root.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    *geometry = WindowGeometry{rootX, rootY, attributes.width, attributes.height, attributes.map_state == IsViewable};
    return true;
}

bool GetWindowTitle(Display *display, XWindow window, std::string *title)
{
    title->clear();
    // _NET_WM_NAME (UTF-8) first, as window managers prefer it, then WM_NAME.
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    BeginErrorTrap();
    // The length counts 32-bit units, so at most 4096 bytes of the title are read.
    int r = XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data);
    bool ok = EndErrorTrap(display) && r == Success;
    // A missing property also returns Success, but with type None, so it fails this test and
    // WM_NAME is tried.
    if (ok && data != nullptr && type == utf8 && format == 8) {
        title->assign(reinterpret_cast<char *>(data), count);
        XFree(data);
        return true;
    }
    if (data != nullptr) XFree(data);
    if (!ok) return false;
    char *name = nullptr;
    BeginErrorTrap();
    Status fetched = XFetchName(display, window, &name);
    ok = EndErrorTrap(display) && fetched != 0 && name != nullptr;
    if (ok) *title = name;
    if (name != nullptr) XFree(name);
    return ok;
}

bool FocusWindow(Display *display, XWindow window)
{
    // The server answers XSetInputFocus on a window that is not viewable with a BadMatch error.
    if (!GetViewable(display, window)) return Fail("FocusWindow: the window is not viewable");
    BeginErrorTrap();
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    if (!EndErrorTrap(display)) return Fail("XSetInputFocus failed");
    return true;
}

bool ResizeWindow(Display *display, XWindow window, int width, int height, double timeoutSeconds)
{
    BeginErrorTrap();
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!EndErrorTrap(display)) return Fail("XResizeWindow failed");
    // An accepted request does not prove the new size, since a window manager may delay or alter
    // it, so the actual geometry is polled until both dimensions match.
    double deadline = Now() + timeoutSeconds;
    WindowGeometry geometry;
    while (GetWindowGeometry(display, window, &geometry)) {
        if (geometry.width == width && geometry.height == height) return true;
        if (Now() > deadline) {
            return Fail("the window stayed at " + std::to_string(geometry.width) + "x" +
                        std::to_string(geometry.height));
        }
        SleepMs(2);
    }
    // GetWindowGeometry has already recorded the reason.
    return false;
}

bool GetSizeHints(Display *display, XWindow window, SizeHints *result)
{
    XSizeHints hints{};
    long supplied = 0;
    BeginErrorTrap();
    Status ok = XGetWMNormalHints(display, window, &hints, &supplied);
    if (!EndErrorTrap(display) || ok == 0) return Fail("the window has no WM_NORMAL_HINTS");
    *result = SizeHints{};
    // The sizes are copied whether or not their flag is set, so they mean something only when
    // hasMin or hasMax is true.
    result->hasMin = (hints.flags & PMinSize) != 0;
    result->minWidth = hints.min_width;
    result->minHeight = hints.min_height;
    result->hasMax = (hints.flags & PMaxSize) != 0;
    result->maxWidth = hints.max_width;
    result->maxHeight = hints.max_height;
    return true;
}

bool GetMinSizeHint(Display *display, XWindow window, int *width, int *height)
{
    SizeHints hints;
    if (!GetSizeHints(display, window, &hints)) return false;
    if (!hints.hasMin) return Fail("WM_NORMAL_HINTS has no minimum size");
    *width = hints.minWidth;
    *height = hints.minHeight;
    return true;
}

bool RequestClose(Display *display, XWindow window)
{
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom *list = nullptr;
    int count = 0;
    bool supported = false;
    BeginErrorTrap();
    if (XGetWMProtocols(display, window, &list, &count) != 0) {
        for (int i = 0; i < count; ++i) supported = supported || list[i] == deleteWindow;
        XFree(list);
    }
    // The result can be ignored: if the window is gone, supported stays false.
    EndErrorTrap(display);
    if (!supported) return Fail("the window does not take WM_DELETE_WINDOW");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    // With format 32, Xlib takes the data as longs, whatever their size on the platform.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    BeginErrorTrap();
    // With an empty event mask the event goes to the client that created the window. Success means
    // only that it was sent; the program may still take its time or stay open.
    XSendEvent(display, window, False, NoEventMask, &event);
    if (!EndErrorTrap(display)) return Fail("XSendEvent failed");
    return true;
}

// Unlike GetViewable, this also accepts an unmapped window.
bool WindowExists(Display *display, XWindow window)
{
    XWindowAttributes attributes;
    BeginErrorTrap();
    Status ok = XGetWindowAttributes(display, window, &attributes);
    return EndErrorTrap(display) && ok != 0;
}

void Sync(Display *display)
{
    XSync(display, False);
}

}  // namespace xh
