/*
 * The X11 backend: a real window on Xlib, drawn by the CPU.
 *
 * A connection of ours: the window and its properties, the keyboard through
 * XKB (auto-repeat told apart from presses) and the input method, the
 * buttons, focus, exposes, resizes and the close button, each handed to the
 * core as it comes. The frame wait sleeps in ppoll() on the connection (the
 * descriptor set leaves room for others). Once the first frame is out,
 * pointer motion and entries move to a connection of its own
 * (x11_pointer_watch.h), read as each frame starts and slept on only in
 * waits longer than a frame, and then not while the pointer is inside the
 * area the app said its motion cannot change the picture in
 * (x11_pointer_hold.h), whose leaving the window's connection hears. While
 * a button is held the server tells the pointer's moves only to the
 * window's connection, which asks for them as the button goes down.
 * Frames reach the window's pixels through the present path shared with the
 * recording backend (frame_present.h) and go to the screen through the X11
 * canvas (shared memory where the server has it). The window is mapped with
 * its first frame; the icon and the pointer's connection, which that frame
 * needs neither of, come after it, and the input method with the first key
 * press that can type. No OpenGL library is loaded.
 */
#include "x11_backend.h"
#include "core.h"
#include "frame_present.h"
#include "x11_canvas.h"
#include "x11_clipboard_manager.h"
#include "x11_error_trap.h"
#include "x11_event_memory.h"
#include "x11_focus.h"
#include "keysym_keys.h"
#include "x11_out_of_memory.h"
#include "x11_pointer_shape.h"
#include "x11_selection.h"
#include "wait_sources.h"
#include "x11_assistive_keys.h"
#include "x11_window_fit.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include "x11_pointer_hold.h"
#include "x11_pointer_watch.h"
#include "x11_text_input.h"
#include "x11_window_properties.h"

#include <clocale>
#include <cstdio>
#include <ctime>

namespace {

constexpr int KEYCODE_COUNT = 256;
// The descriptors the frame wait sleeps on: the X connection first, the
// pointer's connection in waits longer than a frame.
constexpr int WAIT_X_CONNECTION = 0;
constexpr int WAIT_POINTER = 1;
constexpr int WAIT_OWN_SLOTS = 2;  // the wait sources (wait_sources.h) follow
constexpr int WAIT_SLOTS = WAIT_OWN_SLOTS + WAIT_SOURCE_CAPACITY;
constexpr double FRAME_SECONDS = 1.0 / 60.0;
// A large window moves into shared memory once its size has stood this long
// (six frames without a new size), not at every size a resize by hand
// passes through.
constexpr double SIZE_SETTLES_SECONDS = 0.1;

// Without the pointer's motion and entries (WINDOW_POINTER_MASK), which the
// window's connection selects only until the pointer's own connection takes them.
constexpr long EVENT_MASK = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | ExposureMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
constexpr long WINDOW_POINTER_MASK = PointerMotionMask | EnterWindowMask;
// How long a window manager that answers frame requests is waited for.
constexpr double FRAME_ANSWER_SECONDS = 0.25;
// The start size never goes below the smallest window the calculator allows.
constexpr WindowSize SMALLEST_START{100, 160};
// Room the input method's opening must have: Xlib's locale code does not
// check every allocation it makes there.
constexpr size_t TEXT_INPUT_HEADROOM = size_t{3} << 20;

struct X11Backend {
    Display *display;
    Window window;
    X11Atoms atoms;
    bool resizable;
    int width, height;        // as the server last told
    double sizeChanged;       // when it did, by X11Time
    bool mapped;
    bool detectableRepeat;    // XKB reports a held key as presses without releases
    bool keyDown[KEYCODE_COUNT];
    Time pressTime[KEYCODE_COUNT];  // of each key's last press
    long eventMask;           // what the window's connection selects
    timespec start;
    X11Canvas canvas;
    FramePresenter presenter;
    X11TextInput text;
    bool textInputTried;      // the input method has been asked for
    bool focused;             // the window has the keyboard, as FocusIn and FocusOut say
    bool flooded;             // Xlib's queue has held a flood since its memory was last given back
    unsigned long flushedUpTo;  // the request serial after the last FlushNewRequests
    WindowSize asked;         // the start size asked for, and the one the window opened at
    WindowSize opened;
    X11StartRoom room;        // the desktop's scale and work area, as start-up read them
    Atom frameExtents;        // _NET_FRAME_EXTENTS
    bool frameFitted;         // the start size has taken the window manager's frame into account
    X11PointerWatch pointer;
    X11PointerHold hold;
    pollfd wait[WAIT_SLOTS];
    int waitCount;
};

X11Backend backend;

void Info(const char *what)
{
    std::printf("INFO: %s\n", what);
    std::fflush(stdout);
}

//----------------------------------------------------------------------------------
// The canvas storage behind the present path
//----------------------------------------------------------------------------------
bool ResizeCanvas(void *owner, int width, int height)
{
    return ResizeX11Canvas(static_cast<X11Canvas *>(owner), width, height);
}

PixelCanvas CanvasPixels(const void *owner)
{
    return X11CanvasPixels(static_cast<const X11Canvas *>(owner));
}

//----------------------------------------------------------------------------------
// Events
//----------------------------------------------------------------------------------
int KeyOf(XKeyEvent *event)
{
    const KeyCode code = static_cast<KeyCode>(event->keycode);
    const KeySym unshifted = XkbKeycodeToKeysym(backend.display, code, 0, 0);
    const KeySym numLockLevel = XkbKeycodeToKeysym(backend.display, code, 0, 1);
    return RaylibKeyFromKeysym(unshifted, numLockLevel);
}

// Without detectable auto-repeat a repeat comes as a release and a press of
// the same time: the release is then no release.
bool IsRepeatRelease(XKeyEvent *release)
{
    if (backend.detectableRepeat || XEventsQueued(backend.display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(backend.display, &next);
    return next.type == KeyPress && next.xkey.keycode == release->keycode && next.xkey.time == release->time;
}

// An input method server may hand a press it took back as it was: the same
// key at the same time is the same press, whose key was told already.
void OnKeyPress(XKeyEvent *event, bool filtered)
{
    const unsigned code = event->keycode;
    if (code > 0 && code < KEYCODE_COUNT && !(backend.keyDown[code] && backend.pressTime[code] == event->time)) {
        const int key = KeyOf(event);
        const bool held = backend.keyDown[code];
        backend.keyDown[code] = true;
        backend.pressTime[code] = event->time;
        ReportX11AssistiveKey(event, true);
        if (key > 0) CoreKeyEvent(key, held ? CORE_KEY_REPEAT : CORE_KEY_PRESS);
    }
    unsigned int typed[X11_MAX_TYPED];
    const int count = X11TypedCodepoints(&backend.text, event, filtered, typed);
    for (int i = 0; i < count; ++i) CoreCharEvent(typed[i]);
}

void OnKeyRelease(XKeyEvent *event)
{
    const unsigned code = event->keycode;
    if (code == 0 || code >= KEYCODE_COUNT || IsRepeatRelease(event)) return;
    backend.keyDown[code] = false;
    ReportX11AssistiveKey(event, false);
    const int key = KeyOf(event);
    if (key > 0) CoreKeyEvent(key, CORE_KEY_RELEASE);
}

// X buttons 1, 3 and 2 are raylib's left, right and middle; 4 to 7 are the
// wheel; 8 and up the side buttons, raylib's 4 and up.
int ButtonOf(unsigned int button)
{
    switch (button) {
    case Button1: return 0;
    case Button2: return 2;
    case Button3: return 1;
    default: return button >= 8 ? static_cast<int>(button) - 4 : -1;
    }
}

// A button held grabs the pointer for the window's connection: the server
// then tells the pointer's moves to it alone, through the grab's own event
// mask, which takes them in (the pointer's connection hears nothing until
// the last button goes up).
constexpr long DRAG_MASK = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

bool PointerPosition(const XEvent &event, int *x, int *y);

// What the pointer's connection told before now (before a press, say) is
// older than what the window's connection is told next, however late it is
// read: it is read now (the hold's crossings still count) and its position
// left out.
void DropPointerPositionsSoFar()
{
    if (backend.pointer.display == nullptr) return;
    XSync(backend.pointer.display, False);
    int x = 0, y = 0;
    TakeX11PointerEvents(&backend.pointer, PointerPosition, &x, &y);
}

// Where the pointer is now in the window's coordinates, a round trip;
// false when it is on another screen.
bool AskWhereThePointerIs(int *x, int *y)
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int mask = 0;
    return XQueryPointer(backend.display, backend.window, &root, &child, &rootX, &rootY, x, y, &mask) != 0;
}

// Moves made between the press and the server's taking the wider mask went
// to no one: the pointer is asked where it is once the mask is in force, so
// a drag that stops at once still shows where it stopped.
void TakeMovesLostToTheGrab(const XButtonEvent &event)
{
    int x = 0, y = 0;
    if (!AskWhereThePointerIs(&x, &y)) return;
    if (x != event.x || y != event.y) CoreMouseMoveEvent(static_cast<float>(x), static_cast<float>(y));
}

void OnButton(const XButtonEvent &event, bool down)
{
    const bool widening = down && backend.pointer.display != nullptr;
    if (widening) {
        XChangeActivePointerGrab(backend.display, static_cast<unsigned>(DRAG_MASK), None, CurrentTime);
        DropPointerPositionsSoFar();
    }
    CoreMouseMoveEvent(static_cast<float>(event.x), static_cast<float>(event.y));
    const int button = ButtonOf(event.button);
    if (button >= 0) CoreMouseButtonEvent(button, down);
    if (widening) TakeMovesLostToTheGrab(event);
}

// The input method (in a UTF-8 locale it parses the Compose table, most of a
// megabyte kept for the run) opens with the first key press that can type
// (a modifier alone never does), which it then sees first, so even a dead key
// pressed first composes.
void OpenTextInputOnce()
{
    if (backend.textInputTried) return;
    backend.textInputTried = true;
    // Opening it takes about 1.5 MB of address space in a UTF-8 locale.
    RequireX11Headroom(TEXT_INPUT_HEADROOM);
    // Characters in the user's encoding; numbers stay in the C locale's.
    std::setlocale(LC_CTYPE, "");
    long wanted = 0;
    if (OpenX11TextInput(&backend.text, backend.display, backend.window, &wanted)) {
        backend.eventMask |= wanted;
        XSelectInput(backend.display, backend.window, backend.eventMask);
    }
    // A key press comes only to a window that has the keyboard.
    SetX11TextInputFocus(&backend.text, true);
}

// Keys may go up while another window has the focus: none counts as held,
// and the core lets go of them. A grab's focus events change nothing.
void OnFocus(const XFocusChangeEvent &event, bool focused)
{
    if (!X11FocusReallyChanges(event.mode, event.detail)) return;
    backend.focused = focused;
    for (bool &down : backend.keyDown) down = false;
    SetX11TextInputFocus(&backend.text, focused);
    if (!focused) CoreFocusLost();
}

// The hold windows of the layout before kept the motion inside them to
// themselves, and the new size's layout may tell apart places inside one:
// the pointer is asked where it is.
void TakePointerAfterResize()
{
    if (backend.pointer.display == nullptr || !backend.hold.made) return;
    DropPointerPositionsSoFar();
    int x = 0, y = 0;
    if (!AskWhereThePointerIs(&x, &y)) return;
    if (x >= 0 && y >= 0 && x < backend.width && y < backend.height) {
        CoreMouseMoveEvent(static_cast<float>(x), static_cast<float>(y));
    }
}

void OnConfigure(const XConfigureEvent &event)
{
    if (event.width == backend.width && event.height == backend.height) return;
    backend.width = event.width;
    backend.height = event.height;
    backend.sizeChanged = X11Time();
    CoreWindowSizeEvent(event.width, event.height);
    TakePointerAfterResize();
}

// The start size as the window manager's frame leaves room for it: once,
// while the window is still as it opened, and only ever smaller.
void FitStartInFrame(const FrameExtents &frame)
{
    backend.frameFitted = true;
    if (backend.width != backend.opened.width || backend.height != backend.opened.height) return;
    const WindowSize fitted = X11StartSize(backend.room, backend.asked, SMALLEST_START, frame);
    if (fitted.width >= backend.width && fitted.height >= backend.height) return;
    XResizeWindow(backend.display, backend.window, static_cast<unsigned>(fitted.width),
                  static_cast<unsigned>(fitted.height));
    backend.opened = fitted;
}

// A manager that did not answer before the mapping gives the frame now.
void OnProperty(const XPropertyEvent &event)
{
    if (backend.frameFitted || event.atom != backend.frameExtents || event.state != PropertyNewValue) return;
    FrameExtents frame{};
    if (ReadX11FrameExtents(backend.display, backend.window, backend.frameExtents, &frame)) FitStartInFrame(frame);
}

void OnClientMessage(XClientMessageEvent *event)
{
    if (event->message_type != backend.atoms.wmProtocols || event->format != 32) return;
    const Atom protocol = static_cast<Atom>(event->data.l[0]);
    if (protocol == backend.atoms.wmDeleteWindow) {
        CoreCloseEvent();
    } else if (protocol == backend.atoms.netWmPing) {
        // Still alive: the ping goes back to the root window.
        XEvent reply{};
        reply.xclient = *event;
        const Window root = DefaultRootWindow(backend.display);
        reply.xclient.window = root;
        XSendEvent(backend.display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    }
}

void HandleEvent(XEvent *event)
{
    if (event->type == KeyPress && !IsModifierKey(XLookupKeysym(&event->xkey, 0))) OpenTextInputOnce();
    // The input method sees every event first; a key press it takes still
    // counts as a key, but types nothing itself.
    const bool filtered = backend.text.context != nullptr && XFilterEvent(event, None) == True;
    if (X11SelectionEvent(*event)) return;
    // Leaving the current hold window ends the hold; where the pointer went
    // the pointer's connection tells, read as the frame starts.
    bool left = false;
    if (X11PointerHoldLeave(&backend.hold, *event, &left)) {
        if (left) CorePointerLeftHold();
        return;
    }
    switch (event->type) {
    case KeyPress: OnKeyPress(&event->xkey, filtered); break;
    case KeyRelease:
        if (!filtered) OnKeyRelease(&event->xkey);
        break;
    case ButtonPress: OnButton(event->xbutton, true); break;
    case ButtonRelease: OnButton(event->xbutton, false); break;
    case MotionNotify:
        // Out of the window (a button held) the motion before it stands, as
        // on the pointer's connection.
        if (event->xmotion.x >= 0 && event->xmotion.y >= 0 && event->xmotion.x < backend.width &&
            event->xmotion.y < backend.height) {
            CoreMouseMoveEvent(static_cast<float>(event->xmotion.x), static_cast<float>(event->xmotion.y));
        }
        break;
    case EnterNotify:
        CoreMouseMoveEvent(static_cast<float>(event->xcrossing.x), static_cast<float>(event->xcrossing.y));
        break;
    case FocusIn: OnFocus(event->xfocus, true); break;
    case FocusOut: OnFocus(event->xfocus, false); break;
    case Expose:
        if (event->xexpose.count == 0) CoreRepaintEvent();
        break;
    case ConfigureNotify: OnConfigure(event->xconfigure); break;
    case ClientMessage: OnClientMessage(&event->xclient); break;
    case PropertyNotify: OnProperty(event->xproperty); break;
    case MappingNotify:
        if (event->xmapping.request != MappingPointer) XRefreshKeyboardMapping(&event->xmapping);
        break;
    default: break;
    }
}

// The events Xlib has already read, without a system call, as many as the
// core has room for; true when any came.
bool TakeQueuedEvents()
{
    bool any = false;
    int queued = XEventsQueued(backend.display, QueuedAlready);
    if (queued > X11_FLOOD_EVENTS) backend.flooded = true;
    while (!CoreBacklogFull() && queued > 0) {
        XEvent event;
        XNextEvent(backend.display, &event);
        HandleEvent(&event);
        any = true;
        queued = XEventsQueued(backend.display, QueuedAlready);
    }
    if (backend.flooded && queued == 0) {
        backend.flooded = false;
        GiveBackX11EventMemory(backend.display);
    }
    return any;
}

// Requests that handling events made (a ping's answer, the input method's)
// go out; with none made nothing is flushed, for Xlib's flush also reads.
void FlushNewRequests()
{
    const unsigned long next = NextRequest(backend.display);
    if (next == backend.flushedUpTo) return;
    XFlush(backend.display);
    backend.flushedUpTo = NextRequest(backend.display);
}

timespec Timeout(double seconds)
{
    timespec timeout{};
    if (seconds <= 0.0) return timeout;
    timeout.tv_sec = static_cast<time_t>(seconds);
    timeout.tv_nsec = static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
    if (timeout.tv_nsec > 999999999) timeout.tv_nsec = 999999999;
    return timeout;
}

//----------------------------------------------------------------------------------
// The window
//----------------------------------------------------------------------------------
Window CreateWindow(Display *display, Visual *visual, int depth, int width, int height)
{
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWBackPixmap | CWBorderPixel | CWBitGravity | CWColormap;
    attributes.event_mask = EVENT_MASK | WINDOW_POINTER_MASK;
    attributes.background_pixmap = None;  // what shows is ours alone: no flash of a background
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.colormap = visual == DefaultVisual(display, screen) ? DefaultColormap(display, screen)
                                                                   : XCreateColormap(display, root, visual, AllocNone);
    return XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, depth,
                         InputOutput, visual, mask, &attributes);
}

void CloseAll()
{
    if (backend.display == nullptr) return;
    CloseX11PointerHold(&backend.hold);
    CloseX11PointerWatch(&backend.pointer);
    CloseX11TextInput(&backend.text);
    CloseX11Canvas(&backend.canvas);
    X11SelectionDetach();
    X11PointerShapeDetach();
    if (backend.window != 0) XDestroyWindow(backend.display, backend.window);
    XCloseDisplay(backend.display);
    RemoveX11ErrorHandlers();
    backend = X11Backend{};
}

// Fails with the reason told to the core; the display is closed again.
bool Fail(const char *reason)
{
    if (reason != nullptr) CoreWindowProblem(reason);
    CloseAll();
    return false;
}

// Motion and entries leave the window's connection once the pointer has one
// of its own.
void WatchPointerApart()
{
    if (!OpenX11PointerWatch(&backend.pointer, backend.display, backend.window)) return;
    backend.eventMask &= ~WINDOW_POINTER_MASK;
    XSelectInput(backend.display, backend.window, backend.eventMask);
    backend.wait[WAIT_POINTER] = pollfd{X11PointerWatchDescriptor(backend.pointer), POLLIN, 0};
    OpenX11PointerHold(&backend.hold, backend.pointer.display, backend.display, backend.window);
}

// The pointer's connection tells where it is through the window's motion and
// entries and the hold windows' entries.
bool PointerPosition(const XEvent &event, int *x, int *y)
{
    return X11PointerHoldEntry(&backend.hold, event, x, y) || X11PointerWatchPosition(backend.pointer, event, x, y);
}

// What has come on the pointer's connection; true when it told a position.
bool TakePointerEvents()
{
    int x = 0, y = 0;
    if (!TakeX11PointerEvents(&backend.pointer, PointerPosition, &x, &y)) return false;
    CoreMouseMoveEvent(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// A long wait's hold area goes to the hold window, the layout's windows
// placed first (shorter waits leave them where they are: they do not listen
// to motion anyway); true while the pointer is inside it, so its motion needs
// no listening to. Whatever the pointer's connection told meanwhile has been
// taken when it is not.
bool PointerHeld(bool longWait)
{
    if (!longWait) return false;
    const Rectangle *areas = nullptr;
    int count = 0;
    const unsigned generation = CorePointerHoldLayout(&areas, &count);
    PlaceX11PointerLayout(&backend.hold, generation, areas, count, backend.width, backend.height);
    Rectangle area{};
    const bool held = CorePointerHoldArea(&area);
    PlaceX11PointerHold(&backend.hold, held, area.x, area.y, area.width, area.height, backend.width, backend.height);
    if (!held) return false;
    // A window not known to have the pointer may have its entry waiting
    // already (it came with the frame's motion); one known to have it needs
    // no look (its leave, on its way, ends the wait).
    if (!X11PointerHeld(backend.hold)) TakePointerEvents();
    return X11PointerHeld(backend.hold);
}

// What the first frame needs neither of: the icon (a property of 96 kB) and
// the pointer's connection.
void AfterFirstFrame()
{
    SetX11WindowIcon(backend.display, backend.window, backend.atoms);
    WatchPointerApart();
    XFlush(backend.display);
}

}  // namespace

bool X11OpenWindow(int width, int height, const char *title, unsigned int configFlags)
{
    backend = X11Backend{};
    RouteX11OutOfMemory();
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    backend.display = display;
    InstallX11ErrorHandlers(display, X11ErrorReports{CoreWindowProblem, CoreWindowLostEvent});
    RouteX11OutOfMemory();  // ahead of the loss handler, which it passes other causes on to
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    backend.detectableRepeat = supported == True;
    void *visual = nullptr;
    int depth = 0;
    if (!FindX11CanvasVisual(display, DefaultScreen(display), &visual, &depth)) return Fail(X11NoUsableVisualText());
    if (!InternX11Atoms(display, &backend.atoms)) return Fail(nullptr);
    // The size asked for, as the screen's scale and room allow.
    backend.asked = WindowSize{width, height};
    backend.room = ReadX11StartRoom(display);
    const WindowSize start = X11StartSize(backend.room, backend.asked, SMALLEST_START, FrameExtents{});
    backend.width = start.width < 1 ? 1 : start.width;
    backend.height = start.height < 1 ? 1 : start.height;
    backend.resizable = (configFlags & FLAG_WINDOW_RESIZABLE) != 0;
    backend.window = CreateWindow(display, static_cast<Visual *>(visual), depth, backend.width, backend.height);
    if (backend.window == 0) return Fail(nullptr);
    SetX11WindowIdentity(display, backend.window, backend.atoms, title);
    // The window manager's frame shares the work area: asked for before the
    // mapping where the manager answers, else read when it comes.
    backend.opened = WindowSize{backend.width, backend.height};
    backend.frameExtents = X11FrameExtentsAtom(display);
    FrameExtents frame{};
    if (RequestX11FrameExtents(display, backend.window, backend.frameExtents, FRAME_ANSWER_SECONDS, &frame)) {
        FitStartInFrame(frame);
        backend.width = backend.opened.width;
        backend.height = backend.opened.height;
    }
    X11SelectionAttach(display, backend.window);
    X11PointerShapeAttach(display, backend.window);
    SetX11SizeHints(display, backend.window, 0, 0, backend.resizable, backend.width, backend.height);

    const char *failure = nullptr;
    if (!OpenX11Canvas(&backend.canvas, display, backend.window, &failure)) return Fail(failure);
    StartFramePresenter(&backend.presenter, CanvasStorage{&backend.canvas, ResizeCanvas, CanvasPixels});
    if (!SizeFramePresenter(&backend.presenter, backend.width, backend.height)) return Fail(nullptr);
    backend.eventMask = EVENT_MASK | WINDOW_POINTER_MASK;
    backend.wait[WAIT_X_CONNECTION] = pollfd{ConnectionNumber(display), POLLIN, 0};
    backend.wait[WAIT_POINTER] = pollfd{-1, POLLIN, 0};
    backend.waitCount = WAIT_OWN_SLOTS;
    clock_gettime(CLOCK_MONOTONIC, &backend.start);
    CoreWindowSizeEvent(backend.width, backend.height);
    char line[96];
    std::snprintf(line, sizeof line, "DISPLAY: Window created: %i x %i", backend.width, backend.height);
    Info(line);
    return true;
}

void X11CloseWindow()
{
    if (backend.display == nullptr) return;
    HandX11ClipboardToManager();
    CloseAll();
    Info("Window closed successfully");
}

bool X11HasWindow()
{
    return backend.display != nullptr && !X11ConnectionLost();
}

void X11SetMinSize(int width, int height)
{
    if (backend.display == nullptr) return;
    SetX11SizeHints(backend.display, backend.window, width, height, backend.resizable, backend.width, backend.height);
}

double X11Time()
{
    if (backend.display == nullptr) return 0.0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - backend.start.tv_sec) +
           static_cast<double>(now.tv_nsec - backend.start.tv_nsec) * 1e-9;
}

namespace {

// The wait sources go into the slots after the backend's own; the earliest
// deadline shortens the wait. Returns how many there are.
int CollectSources(double *seconds)
{
    WaitSource sources[WAIT_SOURCE_CAPACITY];
    const int count = CollectWaitSources(sources, WAIT_SOURCE_CAPACITY);
    const double now = X11Time();
    for (int i = 0; i < count; ++i) {
        backend.wait[WAIT_OWN_SLOTS + i] = pollfd{sources[i].fd, sources[i].events, 0};
        if (sources[i].deadline > 0.0 && sources[i].deadline - now < *seconds) *seconds = sources[i].deadline - now;
    }
    if (*seconds < 0.0) *seconds = 0.0;
    backend.waitCount = WAIT_OWN_SLOTS + count;
    return count;
}

void DispatchSources(int count)
{
    short revents[WAIT_SOURCE_CAPACITY];
    for (int i = 0; i < count; ++i) revents[i] = backend.wait[WAIT_OWN_SLOTS + i].revents;
    DispatchWaitSources(revents, count);
}

}  // namespace

// A frame that nothing happened in costs one system call: the ppoll itself.
bool X11WaitEvents(double seconds)
{
    if (!X11HasWindow()) return false;
    // Requests that handling events made (a ping's answer, the input method's)
    // go out before the sleep.
    if (TakeQueuedEvents()) FlushNewRequests();
    X11SelectionTick();
    // A large window that has stood at its size moves into shared memory in
    // waits with nothing to do (which wake when the size has stood long
    // enough), a step at a time; input that came during a step ends the wait
    // before the next, which otherwise goes on afresh.
    double sleepFor = seconds;
    if (seconds > FRAME_SECONDS && !CoreWakeRequested() && X11CanvasShareDue(&backend.canvas)) {
        const double settles = backend.sizeChanged + SIZE_SETTLES_SECONDS - X11Time();
        if (settles <= 0.0 && ShareX11CanvasStep(&backend.canvas)) {
            XEventsQueued(backend.display, QueuedAfterReading);
            if (TakeQueuedEvents()) FlushNewRequests();
            return true;
        }
        if (settles > 0.0 && settles < sleepFor) sleepFor = settles;
    }
    const int sources = CollectSources(&seconds);
    if (seconds < sleepFor) sleepFor = seconds;
    // Within a frame motion waits for the frame; a longer sleep it ends,
    // unless it stays where it changes nothing.
    const bool longWait = seconds > FRAME_SECONDS;
    const bool held = PointerHeld(longWait);
    backend.wait[WAIT_POINTER].fd = longWait && !held ? X11PointerWatchDescriptor(backend.pointer) : -1;
    // Placing hold windows reads what has come on either connection; no
    // poll would wake for what Xlib holds already.
    if (backend.wait[WAIT_POINTER].fd >= 0 && X11PointerEventsQueued(backend.pointer)) TakePointerEvents();
    if (TakeQueuedEvents()) FlushNewRequests();
    const timespec timeout = Timeout(CoreWakeRequested() ? 0.0 : sleepFor);
    for (int i = 0; i < backend.waitCount; ++i) backend.wait[i].revents = 0;
    const int ready = ppoll(backend.wait, static_cast<nfds_t>(backend.waitCount), &timeout, nullptr);
    if (ready > 0 && backend.wait[WAIT_X_CONNECTION].revents != 0) {
        // What Xlib holds already is read on first: the connection waits.
        if (XEventsQueued(backend.display, QueuedAlready) == 0) XEventsQueued(backend.display, QueuedAfterReading);
        if (TakeQueuedEvents()) FlushNewRequests();
    }
    if (ready > 0 && backend.wait[WAIT_POINTER].revents != 0) X11FrameStarts();
    // Input that ends the wait goes first: what the sources have (an
    // assistive client's calls) waits for the wait after its frame. They are
    // told even of a poll that found nothing, so their deadlines hold.
    if (sources > 0 && !CoreWakeRequested()) DispatchSources(sources);
    return true;
}

bool X11ReadRootProperty(const char *name, char *text, int capacity)
{
    if (backend.display == nullptr || capacity <= 0) return false;
    return ReadX11RootTextProperty(backend.display, name, text, capacity);
}

// The position costs a round trip, the focus nothing: it is kept from the
// window's focus events.
bool X11WindowPlacement(int *x, int *y, bool *focused)
{
    if (backend.display == nullptr) return false;
    if (x != nullptr && y != nullptr) {
        Window child = 0;
        if (!XTranslateCoordinates(backend.display, backend.window, DefaultRootWindow(backend.display), 0, 0, x, y,
                                   &child)) {
            *x = 0;
            *y = 0;
        }
    }
    *focused = backend.focused;
    return true;
}

// The pointer's last move, from its own connection.
void X11FrameStarts()
{
    TakePointerEvents();
}

void X11Present(const DrawList &frame, DrawRegion region, bool whole)
{
    if (!X11HasWindow()) return;
    // The server may still be reading the pixels a present before left in shared memory.
    if (whole || backend.presenter.fresh) {
        WaitX11CanvasRead(&backend.canvas, 0, 0, backend.canvas.storage.width, backend.canvas.storage.height);
    } else {
        WaitX11CanvasRead(&backend.canvas, region.x, region.y, region.width, region.height);
    }
    const FrameDrawn drawn = DrawFrameForPresent(&backend.presenter, frame, region, whole);
    if (!drawn.drawn) return;
    // Mapped only now, so the window appears with this frame rather than blank.
    const bool first = !backend.mapped;
    if (first) {
        XMapWindow(backend.display, backend.window);
        backend.mapped = true;
    }
    // The storage of the size before goes only once this frame is on its way.
    PresentX11Canvas(&backend.canvas, drawn.box.x, drawn.box.y, drawn.box.width, drawn.box.height);
    if (first) AfterFirstFrame();
}

void PlatformTraceCall(const ApiCall &) {}
