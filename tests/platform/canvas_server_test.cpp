/*
 * The X11 canvas in windows of its own in a private Xvfb: a 32-bit visual
 * (with alpha) and a DirectColor one beside the screen's own, a server that
 * has MIT-SHM but cannot see our segment, and the sizes the canvas must
 * survive, from 1 x 1 to 16000 x 12000 (shared up to 64 MB), with the memory
 * of a large canvas given back when it shrinks, with MIT-SHM and without.
 */
#include "x11_canvas.h"
#include "xharness.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

// After GoogleTest: Xlib's None macro would clash with its internals.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr long MEGABYTE = 1024;  // in the kilobytes of VmRSS

uint32_t PatternPixel(int x, int y)
{
    return 0xff000000u | static_cast<uint32_t>(x * 9 & 0xff) << 16 | static_cast<uint32_t>(y * 5 & 0xff) << 8 |
           static_cast<uint32_t>((x + y) & 0xff);
}

void FillPattern(const PixelCanvas &pixels)
{
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) pixels.pixels[static_cast<long>(y) * pixels.stride + x] = PatternPixel(x, y);
    }
}

long ResidentKilobytes()
{
    long kilobytes = 0;
    xh::ResidentKilobytes(::getpid(), &kilobytes);
    return kilobytes;
}

class CanvasServer : public testing::Test {
protected:
    void TearDown() override
    {
        CloseX11Canvas(&canvas);
        if (window != 0) XDestroyWindow(server.display, window);
        if (server.pid > 0) xh::StopXServer(&server);
    }

    testing::AssertionResult StartServer(bool shm)
    {
        xh::XServerOptions options;
        if (!shm) options.extraArgs = {"-extension", "MIT-SHM"};
        if (!xh::StartXServer(&server, options)) return testing::AssertionFailure() << "no Xvfb: " << xh::LastError();
        return testing::AssertionSuccess();
    }

    // A mapped window of the visual (the screen's own when null), viewable.
    testing::AssertionResult MapWindow(const XVisualInfo *visual, int width, int height)
    {
        Display *display = server.display;
        const int screen = DefaultScreen(display);
        XSetWindowAttributes attributes{};
        unsigned long mask = 0;
        Visual *chosen = DefaultVisual(display, screen);
        int depth = DefaultDepth(display, screen);
        if (visual != nullptr) {
            chosen = visual->visual;
            depth = visual->depth;
            attributes.colormap = XCreateColormap(display, RootWindow(display, screen), chosen, AllocNone);
            mask = CWColormap | CWBorderPixel | CWBackPixel;
        }
        window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, depth, InputOutput, chosen, mask, &attributes);
        XMapWindow(display, window);
        XSync(display, False);
        for (int tries = 0; tries < 500; ++tries) {
            XWindowAttributes now{};
            if (XGetWindowAttributes(display, window, &now) != 0 && now.map_state == IsViewable) {
                return testing::AssertionSuccess();
            }
            xh::SleepMs(2);
        }
        return testing::AssertionFailure() << "the window never became viewable";
    }

    xh::XServer server;
    xh::XWindow window = 0;
    X11Canvas canvas{};
};

// A compositor reads a 32-bit visual's spare byte as alpha: the canvas's
// opaque alpha must arrive with every colour exact, straight from the canvas.
TEST_F(CanvasServer, AThirtyTwoBitVisualGetsExactOpaquePixels)
{
    ASSERT_TRUE(StartServer(true));
    XVisualInfo visual{};
    if (XMatchVisualInfo(server.display, DefaultScreen(server.display), 32, TrueColor, &visual) == 0) {
        GTEST_SKIP() << "this Xvfb has no 32-bit TrueColor visual";
    }
    ASSERT_TRUE(MapWindow(&visual, 64, 48));
    const char *failure = nullptr;
    ASSERT_TRUE(OpenX11Canvas(&canvas, server.display, window, &failure)) << failure;
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 64, 48));
    const PixelCanvas pixels = X11CanvasPixels(&canvas);
    EXPECT_TRUE(canvas.direct);
    FillPattern(pixels);
    ASSERT_TRUE(PresentX11Canvas(&canvas, 0, 0, 64, 48));

    XImage *image = XGetImage(server.display, window, 0, 0, 64, 48, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int wrong = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            wrong += XGetPixel(image, x, y) != PatternPixel(x, y);
        }
    }
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0);
}

// A box put from shared memory is not waited for as it goes: drawing
// elsewhere goes on at once, and drawing over it first waits for the server
// to have read it, with the pixels shown as drawn each time.
TEST_F(CanvasServer, ASharedBoxIsDrawnOverOnlyOnceTheServerHasReadIt)
{
    ASSERT_TRUE(StartServer(true));
    ASSERT_TRUE(MapWindow(nullptr, 400, 300));
    const char *failure = nullptr;
    ASSERT_TRUE(OpenX11Canvas(&canvas, server.display, window, &failure)) << failure;
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 400, 300));
    ASSERT_TRUE(canvas.storage.shmAttached) << "the server offers MIT-SHM, yet the canvas is not shared";
    const PixelCanvas pixels = X11CanvasPixels(&canvas);
    FillPattern(pixels);
    ASSERT_TRUE(PresentX11Canvas(&canvas, 0, 0, 400, 300));
    WaitX11CanvasRead(&canvas, 0, 0, 400, 300);
    EXPECT_FALSE(canvas.sharedPutPending);

    // Two keypad buttons' worth: from shared memory.
    ASSERT_TRUE(PresentX11Canvas(&canvas, 10, 20, 200, 93));
    EXPECT_TRUE(canvas.sharedPutPending);
    WaitX11CanvasRead(&canvas, 250, 150, 100, 100);
    EXPECT_TRUE(canvas.sharedPutPending) << "a box elsewhere waited for the server";
    WaitX11CanvasRead(&canvas, 150, 100, 100, 100);
    EXPECT_FALSE(canvas.sharedPutPending) << "a box over it did not wait";
    EXPECT_GE(LastKnownRequestProcessed(server.display), canvas.sharedPutSerial);

    // A caret's blink travels in the request: nothing waits for it.
    ASSERT_TRUE(PresentX11Canvas(&canvas, 300, 30, 5, 81));
    EXPECT_FALSE(canvas.sharedPutPending);

    // Two shared boxes before the server is heard from: drawing over the
    // first waits for both.
    ASSERT_TRUE(PresentX11Canvas(&canvas, 0, 0, 100, 100));
    ASSERT_TRUE(PresentX11Canvas(&canvas, 200, 150, 100, 100));
    WaitX11CanvasRead(&canvas, 50, 50, 10, 10);
    EXPECT_FALSE(canvas.sharedPutPending) << "the first box was forgotten";
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) pixels.pixels[static_cast<long>(y) * pixels.stride + x] = PatternPixel(y, x);
    }
    ASSERT_TRUE(PresentX11Canvas(&canvas, 0, 0, 400, 300));
    XImage *image = XGetImage(server.display, window, 0, 0, 400, 300, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int wrong = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) wrong += (XGetPixel(image, x, y) & 0xffffffu) != (PatternPixel(y, x) & 0xffffffu);
    }
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0);
}

TEST_F(CanvasServer, ADirectColorVisualIsRefusedWithItsOwnReason)
{
    ASSERT_TRUE(StartServer(true));
    XVisualInfo visual{};
    if (XMatchVisualInfo(server.display, DefaultScreen(server.display), 24, DirectColor, &visual) == 0) {
        GTEST_SKIP() << "this Xvfb has no DirectColor visual";
    }
    ASSERT_TRUE(MapWindow(&visual, 20, 20));
    const char *failure = nullptr;
    EXPECT_FALSE(OpenX11Canvas(&canvas, server.display, window, &failure));
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(std::strstr(failure, "no usable visual"), nullptr) << failure;
}

// Presents the pattern into the window from a connection of its own, in a
// namespace whose shared memory the server cannot see (as from another
// machine or container), with Xlib's default error handler, which ends the
// program on any X error; the exit status says how it went (77: no namespace).
[[noreturn]] void PresentFromAnotherIpcNamespace(const std::string &displayName, xh::XWindow window)
{
    if (unshare(CLONE_NEWIPC) != 0) _exit(77);
    XSetErrorHandler(nullptr);
    Display *display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) _exit(2);
    X11Canvas canvas{};
    const char *failure = nullptr;
    if (!OpenX11Canvas(&canvas, display, window, &failure) || !ResizeX11Canvas(&canvas, 40, 30)) _exit(3);
    if (!canvas.shmOffered || canvas.storage.shmAttached) _exit(4);
    FillPattern(X11CanvasPixels(&canvas));
    if (!PresentX11Canvas(&canvas, 0, 0, 40, 30)) _exit(5);
    CloseX11Canvas(&canvas);
    XCloseDisplay(display);
    _exit(0);
}

TEST_F(CanvasServer, WhereTheServerCannotAttachTheSegmentImagesTravelInRequests)
{
    ASSERT_TRUE(StartServer(true));
    ASSERT_TRUE(MapWindow(nullptr, 40, 30));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PresentFromAnotherIpcNamespace(server.name, window);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no IPC namespace of its own here (it needs CAP_SYS_ADMIN)";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "1: an X error ended it; 3: no canvas; 4: it took the segment as attached";
    xh::Image shown;
    ASSERT_TRUE(xh::GrabWindow(server.display, window, &shown)) << xh::LastError();
    int wrong = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint32_t p = PatternPixel(x, y);
            wrong += !(xh::PixelAt(shown, x, y) == xh::Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                                             static_cast<uint8_t>(p)});
        }
    }
    EXPECT_EQ(wrong, 0);
}

class CanvasSizes : public CanvasServer, public testing::WithParamInterface<bool> {};

TEST_P(CanvasSizes, FromOnePixelToAHugeCanvasAndBack)
{
    const bool shm = GetParam();
    ASSERT_TRUE(StartServer(shm));
    ASSERT_TRUE(MapWindow(nullptr, 320, 200));
    const char *failure = nullptr;
    ASSERT_TRUE(OpenX11Canvas(&canvas, server.display, window, &failure)) << failure;

    ASSERT_TRUE(ResizeX11Canvas(&canvas, 1, 1));
    EXPECT_EQ(canvas.storage.shmAttached, shm);
    PixelCanvas pixels = X11CanvasPixels(&canvas);
    ASSERT_EQ(pixels.width, 1);
    ASSERT_EQ(pixels.height, 1);
    pixels.pixels[0] = 0xff204060;
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 1, 1));
    xh::Image shown;
    ASSERT_TRUE(xh::GrabRegion(server.display, window, 0, 0, 1, 1, &shown)) << xh::LastError();
    EXPECT_EQ(xh::PixelAt(shown, 0, 0), (xh::Rgb{0x20, 0x40, 0x60}));

    // Up to 16 MB a fresh image is shared; beyond, it travels in requests
    // until it moves into a segment, which it does up to 64 MB, its pixels
    // and what the window shows as they were.
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 2048, 2048));
    EXPECT_EQ(canvas.storage.shmAttached, shm);
    EXPECT_FALSE(ShareX11Canvas(&canvas));
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 2048, 2049));
    EXPECT_FALSE(canvas.storage.shmAttached);
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 4096, 4096));
    EXPECT_FALSE(canvas.storage.shmAttached);
    FillPattern(X11CanvasPixels(&canvas));
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 4096, 4096));
    EXPECT_EQ(ShareX11Canvas(&canvas), shm);
    EXPECT_EQ(canvas.storage.shmAttached, shm);
    ASSERT_TRUE(xh::GrabWindow(server.display, window, &shown)) << xh::LastError();
    EXPECT_EQ(xh::PixelAt(shown, 319, 199), (xh::Rgb{319 * 9 & 0xff, 199 * 5 & 0xff, (319 + 199) & 0xff}));
    pixels = X11CanvasPixels(&canvas);
    EXPECT_EQ(pixels.pixels[static_cast<size_t>(4095) * static_cast<size_t>(pixels.stride) + 4095],
              PatternPixel(4095, 4095));
    pixels.pixels[static_cast<size_t>(10) * static_cast<size_t>(pixels.stride) + 20] = 0xff102030;
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 4096, 4096));
    ASSERT_TRUE(xh::GrabRegion(server.display, window, 20, 10, 1, 1, &shown)) << xh::LastError();
    EXPECT_EQ(xh::PixelAt(shown, 0, 0), (xh::Rgb{0x10, 0x20, 0x30}));
    EXPECT_FALSE(ShareX11Canvas(&canvas));  // shared already, or no shared memory
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 4096, 4097));
    EXPECT_FALSE(canvas.storage.shmAttached);
    EXPECT_FALSE(ShareX11Canvas(&canvas));
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 1, 1));
    ReleaseRetiredX11Storage(&canvas);

    const long before = ResidentKilobytes();
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 16000, 12000));
    EXPECT_FALSE(canvas.storage.shmAttached);
    pixels = X11CanvasPixels(&canvas);
    ASSERT_EQ(pixels.width, 16000);
    ASSERT_EQ(pixels.height, 12000);
    ASSERT_GE(pixels.stride, 16000);
    FillPattern(pixels);
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 16000, 12000));
    ASSERT_TRUE(xh::GrabWindow(server.display, window, &shown)) << xh::LastError();
    EXPECT_EQ(xh::PixelAt(shown, 319, 199), (xh::Rgb{319 * 9 & 0xff, 199 * 5 & 0xff, (319 + 199) & 0xff}));
    const long large = ResidentKilobytes();
    EXPECT_GT(large - before, 700 * MEGABYTE) << "16000 x 12000 pixels take 732 MB";

    // No capacity is kept: the large storage goes back once the smaller
    // canvas has been shown, and the smaller one is all that is left.
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 100, 100));
    FillPattern(X11CanvasPixels(&canvas));
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 100, 100));
    EXPECT_LT(ResidentKilobytes() - before, 50 * MEGABYTE);

    // Past what X can describe: refused, and the canvas before is still
    // there to draw in and present.
    EXPECT_FALSE(ResizeX11Canvas(&canvas, 40000, 10));
    pixels = X11CanvasPixels(&canvas);
    ASSERT_NE(pixels.pixels, nullptr);
    EXPECT_EQ(pixels.width, 100);
    EXPECT_EQ(pixels.height, 100);
    pixels.pixels[0] = 0xff0a0b0c;
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 10, 10));
    ASSERT_TRUE(xh::GrabRegion(server.display, window, 0, 0, 1, 1, &shown)) << xh::LastError();
    EXPECT_EQ(xh::PixelAt(shown, 0, 0), (xh::Rgb{0x0a, 0x0b, 0x0c}));
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 320, 200));
    FillPattern(X11CanvasPixels(&canvas));
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 320, 200));
    ASSERT_TRUE(xh::GrabWindow(server.display, window, &shown)) << xh::LastError();
    EXPECT_EQ(xh::PixelAt(shown, 200, 100), (xh::Rgb{200 * 9 & 0xff, 100 * 5 & 0xff, 300 & 0xff}));
}

// The move into shared memory goes a step at a time, frames presented
// between the steps: a resize gives up a move under way, and a frame
// drawn once the canvas lives in the segment, while the server is still to
// read the rest of it, shows as drawn and stays once the reads are done.
TEST_P(CanvasSizes, AMoveIntoSharedMemoryGoesStepByStepBetweenFrames)
{
    const bool shm = GetParam();
    ASSERT_TRUE(StartServer(shm));
    ASSERT_TRUE(MapWindow(nullptr, 320, 200));
    const char *failure = nullptr;
    ASSERT_TRUE(OpenX11Canvas(&canvas, server.display, window, &failure)) << failure;
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 4096, 4096));
    FillPattern(X11CanvasPixels(&canvas));
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 4096, 4096));
    ASSERT_EQ(X11CanvasShareDue(&canvas), shm);
    if (!shm) {
        EXPECT_FALSE(ShareX11CanvasStep(&canvas));
        return;
    }
    for (int step = 0; step < 3; ++step) ASSERT_TRUE(ShareX11CanvasStep(&canvas));
    ASSERT_TRUE(ResizeX11Canvas(&canvas, 4096, 4095));
    EXPECT_EQ(canvas.share.address, nullptr) << "the segment of the size before is given up";
    EXPECT_FALSE(canvas.storage.shmAttached);
    PixelCanvas pixels = X11CanvasPixels(&canvas);
    FillPattern(pixels);
    EXPECT_TRUE(PresentX11Canvas(&canvas, 0, 0, 4096, 4095));

    int steps = 0;
    while (!canvas.storage.shmAttached && steps < 1000) {
        ASSERT_TRUE(ShareX11CanvasStep(&canvas));
        ++steps;
    }
    EXPECT_GT(steps, 20) << "64 MB in steps of 2 MB";
    ASSERT_TRUE(X11CanvasShareDue(&canvas)) << "the server is still to read it";
    pixels = X11CanvasPixels(&canvas);
    EXPECT_EQ(pixels.pixels[static_cast<size_t>(4094) * static_cast<size_t>(pixels.stride) + 4095],
              PatternPixel(4095, 4094));
    pixels.pixels[static_cast<size_t>(150) * static_cast<size_t>(pixels.stride) + 300] = 0xff102030;
    EXPECT_TRUE(PresentX11Canvas(&canvas, 300, 150, 1, 1));
    xh::Image shown;
    ASSERT_TRUE(xh::GrabRegion(server.display, window, 300, 150, 1, 1, &shown)) << xh::LastError();
    EXPECT_EQ(xh::PixelAt(shown, 0, 0), (xh::Rgb{0x10, 0x20, 0x30}));
    while (X11CanvasShareDue(&canvas) && steps < 1000) {
        ASSERT_TRUE(ShareX11CanvasStep(&canvas));
        ++steps;
    }
    EXPECT_FALSE(X11CanvasShareDue(&canvas));
    EXPECT_TRUE(canvas.storage.shmAttached);
    ASSERT_TRUE(xh::GrabWindow(server.display, window, &shown)) << xh::LastError();
    EXPECT_EQ(xh::PixelAt(shown, 300, 150), (xh::Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(xh::PixelAt(shown, 319, 199), (xh::Rgb{319 * 9 & 0xff, 199 * 5 & 0xff, (319 + 199) & 0xff}));
}

INSTANTIATE_TEST_SUITE_P(Shm, CanvasSizes, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &test) {
                             return std::string(test.param ? "WithShm" : "WithoutShm");
                         });

}  // namespace
