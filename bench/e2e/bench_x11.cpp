/*
 * Lean X calls for the timed loops of the desktop figures.
 */
#include "bench_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cstdio>

// The pixels come out row by row: in a strip 500 wide, column 3 of row 2 is element 2 * 500 + 3 =
// 1003. The vector is resized to fit, so a caller that polls can pass the same one each time. On
// false it keeps what it held before, so look at the result first.
bool ReadStrip(Display *display, xh::XWindow window, Strip strip, std::vector<uint32_t> *pixels)
{
    if (strip.width <= 0 || strip.height <= 0) return false;
    // The harness's error handler counts a BadMatch (strip off screen or
    // window gone) instead of ending the program; XGetImage then gives null.
    XImage *image = XGetImage(display, window, strip.x, strip.y, static_cast<unsigned>(strip.width),
                              static_cast<unsigned>(strip.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    pixels->resize(static_cast<size_t>(strip.width) * static_cast<size_t>(strip.height));
    for (int row = 0; row < strip.height; ++row) {
        for (int col = 0; col < strip.width; ++col) {
            (*pixels)[static_cast<size_t>(row) * static_cast<size_t>(strip.width) + static_cast<size_t>(col)] =
                static_cast<uint32_t>(XGetPixel(image, col, row));
        }
    }
    // XGetImage hands over ownership of the image; without this, each poll of a timed loop would
    // leak one.
    XDestroyImage(image);
    return true;
}

bool StripIs(Display *display, xh::XWindow window, Strip strip, xh::Rgb colour)
{
    std::vector<uint32_t> pixels;
    if (!ReadStrip(display, window, strip, &pixels)) return false;
    // The figures run on Xvfb's 24-bit TrueColor screen: 0x00RRGGBB.
    uint32_t wanted = static_cast<uint32_t>(colour.r) << 16 | static_cast<uint32_t>(colour.g) << 8 | colour.b;
    // The top byte of a 24-bit pixel carries no colour, so it is masked off; (0, 16, 90) is
    // matched as 0x00105a. The loop never runs over nothing, as ReadStrip refuses an empty strip.
    for (uint32_t pixel : pixels) {
        if ((pixel & 0xffffff) != wanted) return false;
    }
    return true;
}

unsigned KeyCodeOf(Display *display, xh::KeySymbol keysym)
{
    return XKeysymToKeycode(display, keysym);
}

void SendKeyEvent(Display *display, unsigned keyCode, bool down)
{
    // The last argument is a delay in milliseconds, and CurrentTime is 0: the server plays the
    // event at once. The flush is needed because the request would otherwise wait in Xlib's buffer
    // while the caller's clock runs.
    XTestFakeKeyEvent(display, keyCode, down ? True : False, CurrentTime);
    XFlush(display);
}

void SendButtonEvent(Display *display, int button, bool down)
{
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XFlush(display);
}

bool WaitForNoWindow(Display *display, const std::string &title, double timeoutSeconds)
{
    double deadline = xh::Now() + timeoutSeconds;
    // The window is looked for before the clock is read, so a window already gone gives true even
    // with a timeout of 0.
    while (xh::FindWindowNow(display, title) != 0) {
        if (xh::Now() > deadline) return false;
        xh::SleepMs(2);
    }
    return true;
}

void SleepUntil(double when)
{
    double wait = when - xh::Now();
    // A time already past returns at once, so a polling loop that has fallen behind its schedule
    // catches up instead of drifting.
    if (wait <= 0) return;
    timespec pause{};
    // The cast drops the fraction, which goes into the nanoseconds: 2.25 s becomes 2 s and
    // 250000000 ns.
    pause.tv_sec = static_cast<time_t>(wait);
    pause.tv_nsec = static_cast<long>((wait - static_cast<double>(pause.tv_sec)) * 1e9);
    nanosleep(&pause, nullptr);
}

bool Complain(const std::string &what, bool withHarnessReason)
{
    // Pass false when the bench's own check failed, since the harness's last error would then have
    // nothing to do with it.
    if (withHarnessReason) {
        std::fprintf(stderr, "bench_desktop: %s: %s\n", what.c_str(), xh::LastError().c_str());
    } else {
        std::fprintf(stderr, "bench_desktop: %s\n", what.c_str());
    }
    return false;
}
