/*
 * Canvas probe: a plain Xlib window whose pixels come from the X11 canvas,
 * for the presenting tests.
 *
 * It creates the window unmapped, opens the canvas on it, fills the pattern
 * of canvas_pattern.h, maps the window and presents the whole of it. Each N
 * key presents the next box: the box is filled with its colour and
 * everything else with the decoy colour, only the box is presented, and the
 * rest is put back. A resize or an expose presents everything again. The
 * window's icon is set before it is mapped. It ends on the close button.
 *
 * stderr gets "canvas probe: <reason>" and the status is 1 when the window
 * or the canvas cannot be opened; otherwise one line "shm <0|1> direct <0|1>"
 * says how it presents, and "box <n>" follows each box present.
 */
#include "canvas_pattern.h"
#include "x11_canvas.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "x11_window_properties.h"

#include <cstdio>

namespace {

constexpr int START_WIDTH = 320;
constexpr int START_HEIGHT = 200;

struct Probe {
    Display *display;
    Window window;
    X11Atoms atoms;
    X11Canvas canvas;
    int boxesShown;
    bool open;
};

// The canvas as it should be on the screen.
void PaintTruth(const PixelCanvas &pixels, int boxesShown)
{
    for (int y = 0; y < pixels.height; ++y) {
        uint32_t *row = pixels.pixels + static_cast<long>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x) row[x] = CanvasProbePixel(x, y, boxesShown);
    }
}

void PaintDecoyAround(const PixelCanvas &pixels, const CanvasProbeBox &box)
{
    for (int y = 0; y < pixels.height; ++y) {
        uint32_t *row = pixels.pixels + static_cast<long>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x) row[x] = InCanvasProbeBox(box, x, y) ? box.colour : DECOY_COLOUR;
    }
}

void PresentAll(Probe *probe)
{
    const PixelCanvas pixels = X11CanvasPixels(&probe->canvas);
    PresentX11Canvas(&probe->canvas, 0, 0, pixels.width, pixels.height);
}

void PresentNextBox(Probe *probe)
{
    if (probe->boxesShown >= CANVAS_PROBE_BOX_COUNT) return;
    const CanvasProbeBox &box = CANVAS_PROBE_BOXES[probe->boxesShown];
    const PixelCanvas pixels = X11CanvasPixels(&probe->canvas);
    PaintDecoyAround(pixels, box);
    PresentX11Canvas(&probe->canvas, box.x, box.y, box.width, box.height);
    ++probe->boxesShown;
    PaintTruth(pixels, probe->boxesShown);
    std::fprintf(stderr, "box %d\n", probe->boxesShown);
}

void OnResize(Probe *probe, int width, int height)
{
    const PixelCanvas now = X11CanvasPixels(&probe->canvas);
    if (now.width == width && now.height == height) return;
    if (!ResizeX11Canvas(&probe->canvas, width, height)) {
        std::fprintf(stderr, "canvas probe: no canvas of %d x %d\n", width, height);
        return;
    }
    PaintTruth(X11CanvasPixels(&probe->canvas), probe->boxesShown);
    PresentAll(probe);
}

void HandleEvent(Probe *probe, XEvent *event)
{
    switch (event->type) {
    case KeyPress:
        if (XLookupKeysym(&event->xkey, 0) == XK_n) PresentNextBox(probe);
        break;
    case ConfigureNotify: OnResize(probe, event->xconfigure.width, event->xconfigure.height); break;
    case Expose:
        if (event->xexpose.count == 0) PresentAll(probe);
        break;
    case ClientMessage:
        if (static_cast<Atom>(event->xclient.data.l[0]) == probe->atoms.wmDeleteWindow) probe->open = false;
        break;
    default: break;
    }
}

int Fail(Display *display, const char *reason)
{
    std::fprintf(stderr, "canvas probe: %s\n", reason);
    if (display != nullptr) XCloseDisplay(display);
    return 1;
}

}  // namespace

int main()
{
    Probe probe{};
    probe.display = XOpenDisplay(nullptr);
    if (probe.display == nullptr) return Fail(nullptr, "no display");
    Display *display = probe.display;
    if (!InternX11Atoms(display, &probe.atoms)) return Fail(display, "no atoms");
    XSetWindowAttributes attributes{};
    attributes.event_mask = KeyPressMask | ExposureMask | StructureNotifyMask;
    attributes.background_pixmap = None;
    probe.window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, START_WIDTH, START_HEIGHT, 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
    if (probe.window == 0) return Fail(display, "no window");
    SetX11WindowIdentity(display, probe.window, probe.atoms, "Canvas probe");
    SetX11SizeHints(display, probe.window, 0, 0, true, START_WIDTH, START_HEIGHT);

    const char *failure = nullptr;
    if (!OpenX11Canvas(&probe.canvas, display, probe.window, &failure)) return Fail(display, failure);
    if (!ResizeX11Canvas(&probe.canvas, START_WIDTH, START_HEIGHT)) {
        CloseX11Canvas(&probe.canvas);
        return Fail(display, "no canvas");
    }
    std::fprintf(stderr, "shm %d direct %d\n", probe.canvas.storage.shmAttached ? 1 : 0, probe.canvas.direct ? 1 : 0);
    PaintTruth(X11CanvasPixels(&probe.canvas), 0);

    SetX11WindowIcon(display, probe.window, probe.atoms);
    XMapWindow(display, probe.window);
    PresentAll(&probe);

    probe.open = true;
    while (probe.open) {
        XEvent event;
        XNextEvent(display, &event);
        HandleEvent(&probe, &event);
    }

    CloseX11Canvas(&probe.canvas);
    XDestroyWindow(display, probe.window);
    XCloseDisplay(display);
    return 0;
}
