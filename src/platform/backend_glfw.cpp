/*
 * The GLFW backend: a real window on X11, drawn by the CPU.
 *
 * GLFW gives the window (created without any client API), its input, the
 * minimum size, the close button and the X class; its callbacks hand every
 * event to the core. The frame wait sleeps on the display connection, which
 * carries keys and buttons; pointer motion comes on a second connection that
 * is read as each frame starts. A frame is drawn by the software renderer
 * into the window's pixels, which X11 shared memory puts on the screen; only
 * the box the core says changed is drawn and put. No OpenGL library is loaded.
 */
#include "backend.h"
#include "core.h"
#include "soft_renderer.h"
#include "wait_sources.h"
#include "window_icon.h"
#include "x11_canvas.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct GlfwBackend {
    GLFWwindow *window;
    bool shown;
    bool canvasSized;
    bool focused;
    Display *pointerWatch;  // a connection of its own for pointer motion, or null
    X11Canvas canvas;
};

GlfwBackend backend;

void Info(const char *what)
{
    std::printf("INFO: %s\n", what);
    std::fflush(stdout);
}

// GLFW reports its errors through return values too; the callback keeps it quiet.
void OnGlfwError(int, const char *) {}

void OnKey(GLFWwindow *, int key, int, int action, int)
{
    if (action == GLFW_PRESS) CoreKeyEvent(key, CORE_KEY_PRESS);
    if (action == GLFW_REPEAT) CoreKeyEvent(key, CORE_KEY_REPEAT);
    if (action == GLFW_RELEASE) CoreKeyEvent(key, CORE_KEY_RELEASE);
}

void OnChar(GLFWwindow *, unsigned int codepoint)
{
    CoreCharEvent(codepoint);
}

void OnMouseButton(GLFWwindow *, int button, int action, int)
{
    CoreMouseButtonEvent(button, action == GLFW_PRESS);
}

void OnCursorPos(GLFWwindow *, double x, double y)
{
    CoreMouseMoveEvent(static_cast<float>(x), static_cast<float>(y));
}

void OnWindowSize(GLFWwindow *, int width, int height)
{
    CoreWindowSizeEvent(width, height);
}

void OnWindowRefresh(GLFWwindow *)
{
    CoreRepaintEvent();
}

void OnWindowFocus(GLFWwindow *, int focused)
{
    backend.focused = focused == GLFW_TRUE;
}

void OnWindowClose(GLFWwindow *window)
{
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    CoreCloseEvent();
}

void InstallCallbacks(GLFWwindow *window)
{
    glfwSetKeyCallback(window, OnKey);
    glfwSetCharCallback(window, OnChar);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetCursorPosCallback(window, OnCursorPos);
    glfwSetWindowSizeCallback(window, OnWindowSize);
    glfwSetWindowRefreshCallback(window, OnWindowRefresh);
    glfwSetWindowCloseCallback(window, OnWindowClose);
    glfwSetWindowFocusCallback(window, OnWindowFocus);
}

// Pointer motion goes to a second connection of the window's own, which the
// frame wait never listens to: a moving pointer wakes nothing, and each frame
// takes the last position from it. The frame wait's connection keeps the
// keys and buttons, so those still end the wait at once. Without a second
// connection, motion stays with GLFW and wakes the wait as it comes.
void WatchPointerApart(GLFWwindow *window)
{
    Display *display = glfwGetX11Display();
    const Window xWindow = glfwGetX11Window(window);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xWindow, &attributes) == 0) return;
    Display *watch = XOpenDisplay(DisplayString(display));
    if (watch == nullptr) return;
    XSelectInput(watch, xWindow, PointerMotionMask);
    XFlush(watch);
    XSelectInput(display, xWindow, attributes.your_event_mask & ~PointerMotionMask);
    XFlush(display);
    backend.pointerWatch = watch;
}

// The last motion the second connection holds, without waiting for any;
// a look at its socket first spares Xlib's reads when nothing came.
void TakeWatchedMotion()
{
    pollfd watch{ConnectionNumber(backend.pointerWatch), POLLIN, 0};
    if (XQLength(backend.pointerWatch) == 0 && poll(&watch, 1, 0) <= 0) return;
    bool moved = false;
    XMotionEvent last{};
    while (XPending(backend.pointerWatch) > 0) {
        XEvent event;
        XNextEvent(backend.pointerWatch, &event);
        if (event.type != MotionNotify) continue;
        last = event.xmotion;
        moved = true;
    }
    if (moved) CoreMouseMoveEvent(static_cast<float>(last.x), static_cast<float>(last.y));
}

// Task bars and window switchers pick the size they show from these.
void SetWindowIcon(GLFWwindow *window)
{
    constexpr int MAX_ICONS = 8;
    GLFWimage images[MAX_ICONS];
    int count = 0;
    for (int i = 0; i < WindowIconCount() && count < MAX_ICONS; ++i) {
        const WindowIconImage icon = WindowIconAt(i);
        images[count++] = GLFWimage{icon.width, icon.height, const_cast<unsigned char *>(icon.rgba)};
    }
    if (count > 0) glfwSetWindowIcon(window, count, images);
}

// The window starts hidden and is shown with its first frame.
GLFWwindow *CreateWindow(int width, int height, const char *title, unsigned int configFlags)
{
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, (configFlags & FLAG_WINDOW_RESIZABLE) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "io.github.exactcalc.Calculator");
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "calculator");
    return glfwCreateWindow(width < 1 ? 1 : width, height < 1 ? 1 : height, title, nullptr, nullptr);
}

void DestroyWindow()
{
    if (backend.pointerWatch != nullptr) XCloseDisplay(backend.pointerWatch);
    if (backend.window != nullptr) glfwDestroyWindow(backend.window);
    glfwTerminate();
    backend = GlfwBackend{};
}

// The canvas takes the frame's size (then all of it must be drawn); false
// when its pixels can't be had, and the next frame tries again.
bool SizeCanvas(int width, int height, bool *resized)
{
    const PixelCanvas pixels = X11CanvasPixels(&backend.canvas);
    *resized = false;
    if (backend.canvasSized && pixels.width == width && pixels.height == height) return true;
    backend.canvasSized = ResizeX11Canvas(&backend.canvas, width, height);
    *resized = backend.canvasSized;
    if (!backend.canvasSized) CoreRepaintEvent();
    return backend.canvasSized;
}

}  // namespace

bool PlatformOpenWindow(int width, int height, const char *title, unsigned int configFlags)
{
    glfwSetErrorCallback(OnGlfwError);
    if (glfwInit() != GLFW_TRUE) return false;
    backend.window = CreateWindow(width, height, title, configFlags);
    if (backend.window == nullptr) {
        DestroyWindow();
        return false;
    }
    const char *failure = nullptr;
    if (!OpenX11Canvas(&backend.canvas, glfwGetX11Display(), glfwGetX11Window(backend.window), &failure)) {
        // A display that works but cannot show our pixels: say so plainly and
        // end, as raylib does on a fatal error.
        std::fprintf(stderr, "%s: %s\n", title, failure != nullptr ? failure : "cannot draw in a window on this display");
        DestroyWindow();
        std::exit(1);
    }
    InstallCallbacks(backend.window);
    int actualWidth = 0, actualHeight = 0;
    glfwGetWindowSize(backend.window, &actualWidth, &actualHeight);
    CoreWindowSizeEvent(actualWidth, actualHeight);
    double mouseX = 0.0, mouseY = 0.0;
    glfwGetCursorPos(backend.window, &mouseX, &mouseY);
    CoreMouseMoveEvent(static_cast<float>(mouseX), static_cast<float>(mouseY));
    glfwSetTime(0.0);
    char line[96];
    std::snprintf(line, sizeof line, "DISPLAY: Window created: %i x %i", actualWidth, actualHeight);
    Info(line);
    return true;
}

void PlatformCloseWindow()
{
    if (backend.window == nullptr) return;
    CloseX11Canvas(&backend.canvas);
    DestroyWindow();
    Info("Window closed successfully");
}

bool PlatformHasWindow()
{
    return backend.window != nullptr;
}

void PlatformSetMinSize(int width, int height)
{
    if (backend.window == nullptr) return;
    glfwSetWindowSizeLimits(backend.window, width, height, GLFW_DONT_CARE, GLFW_DONT_CARE);
}

double PlatformTime()
{
    return backend.window != nullptr ? glfwGetTime() : 0.0;
}

// Sleeps on the display connection itself (and on the wait sources beside
// it) and lets GLFW read it only when something came: a frame that nothing
// happened in costs one system call.
bool PlatformWaitEvents(double seconds)
{
    if (backend.window == nullptr) return false;
    Display *display = glfwGetX11Display();
    WaitSource sources[WAIT_SOURCE_CAPACITY];
    const int count = CollectWaitSources(sources, WAIT_SOURCE_CAPACITY);
    pollfd polled[1 + WAIT_SOURCE_CAPACITY];
    polled[0] = pollfd{ConnectionNumber(display), POLLIN, 0};
    double wait = seconds;
    for (int i = 0; i < count; ++i) {
        polled[1 + i] = pollfd{sources[i].fd, sources[i].events, 0};
        if (sources[i].deadline > 0.0 && sources[i].deadline - glfwGetTime() < wait) wait = sources[i].deadline - glfwGetTime();
    }
    if (wait < 0.0) wait = 0.0;
    bool arrived = true;
    // Nothing waits in the output buffer here: GLFW flushes after reading
    // events, and a present ends with a round trip.
    if ((wait > 0.0 || count > 0) && XQLength(display) == 0) {
        timespec timeout{};
        timeout.tv_sec = static_cast<time_t>(wait);
        timeout.tv_nsec = static_cast<long>((wait - static_cast<double>(timeout.tv_sec)) * 1e9);
        const int ready = ppoll(polled, static_cast<nfds_t>(1 + count), &timeout, nullptr);
        arrived = seconds <= 0.0 || (ready > 0 && polled[0].revents != 0);
    }
    short revents[WAIT_SOURCE_CAPACITY];
    for (int i = 0; i < count; ++i) revents[i] = polled[1 + i].revents;
    if (count > 0) DispatchWaitSources(revents, count);
    if (arrived) glfwPollEvents();
    return true;
}

void PlatformFrameStarts()
{
    if (backend.window != nullptr && backend.pointerWatch != nullptr) TakeWatchedMotion();
}

void PlatformPresent(const DrawList &frame, DrawRegion region, bool whole)
{
    if (backend.window == nullptr) return;
    // A fresh canvas (the first frame's too) is drawn whole.
    bool resized = false;
    if (!SizeCanvas(frame.viewWidth, frame.viewHeight, &resized)) return;
    whole = whole || resized;
    // Mapped only now, so the window appears with this frame rather than blank.
    const bool first = !backend.shown;
    if (first) {
        glfwShowWindow(backend.window);
        backend.shown = true;
    }
    if (whole) region = DrawRegion{0, 0, frame.viewWidth, frame.viewHeight};
    RasterizeDrawList(frame, CoreGlyphAtlas(), X11CanvasPixels(&backend.canvas), region);
    PresentX11Canvas(&backend.canvas, region.x, region.y, region.width, region.height);
    // What the first frame does not need comes after it: the icon (a property
    // of 190 kB) and the pointer's connection of its own.
    if (first) {
        SetWindowIcon(backend.window);
        WatchPointerApart(backend.window);
    }
}

bool PlatformReadRootProperty(const char *name, char *text, int capacity)
{
    if (backend.window == nullptr || capacity <= 0) return false;
    Display *display = glfwGetX11Display();
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, capacity / 4, False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
    const bool found = status == Success && data != nullptr && format == 8 && items > 0 &&
                       items < static_cast<unsigned long>(capacity);
    if (found) {
        std::memcpy(text, data, items);
        text[items] = '\0';
    }
    if (data != nullptr) XFree(data);
    return found;
}

bool PlatformWindowPlacement(int *x, int *y, bool *focused)
{
    if (backend.window == nullptr) return false;
    if (x != nullptr && y != nullptr) glfwGetWindowPos(backend.window, x, y);
    *focused = backend.focused;
    return true;
}

void PlatformTraceCall(const ApiCall &) {}
