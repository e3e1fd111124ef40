/*
 * Present figures: the time PresentX11Canvas takes for a whole window of
 * 500 x 800 and of 3840 x 2160 (once it has stood at its size and moved into
 * shared memory), through MIT-SHM and through plain requests,
 * on a 24-bit screen (the canvas is the image) and a 16-bit one (each
 * present converts), in a private Xvfb of 3840 x 2160.
 *
 * Usage: bench_present [--runs N]
 * It prints the median, fastest and slowest of N presents after a warm-up;
 * it asserts nothing about them.
 */
#include "x11_canvas.h"
#include "xharness.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int SCREEN_WIDTH = 3840;
constexpr int SCREEN_HEIGHT = 2160;
constexpr int WARM_UP_RUNS = 3;

struct WindowSize {
    int width, height;
};

bool Complain(const char *step)
{
    std::fprintf(stderr, "bench_present: %s: %s\n", step, xh::LastError().c_str());
    return false;
}

Window MapWindow(Display *display, WindowSize size)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                              static_cast<unsigned>(size.width), static_cast<unsigned>(size.height),
                                              0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    for (int tries = 0; tries < 1000; ++tries) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) break;
        xh::SleepMs(1);
    }
    return window;
}

void FillCanvas(const PixelCanvas &pixels, uint32_t seed)
{
    for (int y = 0; y < pixels.height; ++y) {
        uint32_t *row = pixels.pixels + static_cast<long>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x) row[x] = 0xff000000u | ((static_cast<uint32_t>(x * y) + seed) & 0xffffff);
    }
}

// Milliseconds of each present of the whole window, the warm-up left out.
bool TimePresents(Display *display, WindowSize size, int runs, bool *shm, std::vector<double> *times)
{
    const Window window = MapWindow(display, size);
    X11Canvas canvas{};
    const char *failure = nullptr;
    if (!OpenX11Canvas(&canvas, display, window, &failure)) {
        std::fprintf(stderr, "bench_present: %s\n", failure);
        return false;
    }
    if (!ResizeX11Canvas(&canvas, size.width, size.height)) {
        CloseX11Canvas(&canvas);
        std::fprintf(stderr, "bench_present: no canvas of %d x %d\n", size.width, size.height);
        return false;
    }
    // The new size's first frame, then what the backend does once the window
    // has stood at it: a large canvas moves into shared memory.
    FillCanvas(X11CanvasPixels(&canvas), 0);
    PresentX11Canvas(&canvas, 0, 0, size.width, size.height);
    ShareX11Canvas(&canvas);
    *shm = canvas.storage.shmAttached;
    times->clear();
    for (int run = 0; run < WARM_UP_RUNS + runs; ++run) {
        // A new frame each time, drawn before the clock starts.
        FillCanvas(X11CanvasPixels(&canvas), static_cast<uint32_t>(run) * 0x010101u);
        const double start = xh::Now();
        PresentX11Canvas(&canvas, 0, 0, size.width, size.height);
        const double ms = (xh::Now() - start) * 1000;
        if (run >= WARM_UP_RUNS) times->push_back(ms);
    }
    CloseX11Canvas(&canvas);
    XDestroyWindow(display, window);
    XSync(display, False);
    return true;
}

bool RunScreen(int depth, bool offerShm, int runs)
{
    xh::XServerOptions options;
    options.width = SCREEN_WIDTH;
    options.height = SCREEN_HEIGHT;
    options.depth = depth;
    if (!offerShm) options.extraArgs = {"-extension", "MIT-SHM"};
    xh::XServer server;
    if (!xh::StartXServer(&server, options)) return Complain("Xvfb");
    bool ok = true;
    for (WindowSize size : {WindowSize{500, 800}, WindowSize{SCREEN_WIDTH, SCREEN_HEIGHT}}) {
        std::vector<double> times;
        bool shm = false;
        if (!TimePresents(server.display, size, runs, &shm, &times)) {
            ok = false;
            continue;
        }
        std::sort(times.begin(), times.end());
        std::printf("depth %d  %4d x %4d  %-8s  median %7.2f ms  fastest %7.2f  slowest %7.2f\n", depth, size.width,
                    size.height, shm ? "MIT-SHM" : "requests", times[times.size() / 2], times.front(), times.back());
    }
    xh::StopXServer(&server);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    int runs = 21;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_present [--runs N]\n");
            return 2;
        }
    }
    bool ok = true;
    for (int depth : {24, 16}) {
        for (bool shm : {true, false}) ok = RunScreen(depth, shm, runs) && ok;
    }
    return ok ? 0 : 1;
}
