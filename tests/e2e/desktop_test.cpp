/*
 * The calculator as a desktop program: what it loads and writes, and the
 * displays it meets. It draws on the CPU, so no OpenGL, EGL or Mesa library
 * is in the running process and nothing appears under its home folder; on
 * X11 nothing of the Wayland backend's module or its libraries is either; it
 * runs on 15-, 16-, 24- and 30-bit screens, with and without MIT-SHM; on a
 * screen it cannot draw on it says so and ends with status 1; a window size
 * whose pixels it cannot get memory for is told once while it goes on
 * drawing; its window carries the icon in five sizes.
 */
#include "calculator_run.h"
#include "screen_view.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// After GoogleTest: Xlib's None macro would clash with its internals.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using e2e::CalculatorRun;

// One private Xvfb of the given screen for a test, and the calculator on it.
class DesktopTest : public testing::Test {
protected:
    void TearDown() override
    {
        xh::KillChild(&run.child);
        xh::StopXServer(&server);
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    testing::AssertionResult StartServer(int depth, std::vector<std::string> extraArgs = {})
    {
        xh::XServerOptions options;
        options.depth = depth;
        options.extraArgs = std::move(extraArgs);
        if (!xh::StartXServer(&server, options)) return testing::AssertionFailure() << xh::LastError();
        return testing::AssertionSuccess();
    }

    // A home and a cache folder of its own, both empty.
    void MakeHome()
    {
        home = (std::filesystem::temp_directory_path() / ("calc-home-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/cache");
    }

    testing::AssertionResult Launch()
    {
        xh::LaunchOptions launch;
        launch.argv = {CALC_CALCULATOR_PATH};
        if (addressSpaceKb > 0) {
            launch.argv = {"/bin/sh", "-c", "ulimit -v " + std::to_string(addressSpaceKb) + " && exec \"$0\"",
                           CALC_CALCULATOR_PATH};
        }
        launch.display = server.name;
        launch.extraEnv = {e2e::CHILD_LSAN_OPTIONS};
        for (const std::string &variable : extraEnv) launch.extraEnv.push_back(variable);
        if (!home.empty()) {
            launch.extraEnv.push_back("HOME=" + home);
            launch.extraEnv.push_back("XDG_CACHE_HOME=" + home + "/cache");
        }
        if (!xh::Launch(launch, &run.child)) return testing::AssertionFailure() << xh::LastError();
        return testing::AssertionSuccess();
    }

    // Launches it and waits for its first frame, whose background is `background`.
    testing::AssertionResult Open(xh::Rgb background = e2e::START_BACKGROUND)
    {
        testing::AssertionResult launched = Launch();
        if (!launched) return launched;
        if (!xh::FindWindowByTitle(server.display, "Calculator", e2e::START_TIMEOUT_S, &run.window) ||
            !xh::FocusWindow(server.display, run.window)) {
            return testing::AssertionFailure() << xh::LastError() << "; stderr: " << xh::ChildStderr(run.child);
        }
        auto drawn = [background](const xh::Image &image) { return e2e::ShowsBackground(image, background); };
        if (!xh::WaitForPixels(server.display, run.window, drawn, e2e::START_TIMEOUT_S, &run.firstFrame)) {
            return testing::AssertionFailure() << "no first frame: " << xh::LastError();
        }
        return testing::AssertionSuccess();
    }

    // 2+3 and Enter, then the result's pixels in the result colour.
    testing::AssertionResult EvaluateAndSeeResult()
    {
        if (!xh::TypeText(server.display, "2+3") || !xh::TapKey(server.display, XK_Return)) {
            return testing::AssertionFailure() << xh::LastError();
        }
        xh::Image before = run.firstFrame;
        auto changed = [&before](const xh::Image &image) {
            return image.width == before.width && image.rgb != before.rgb;
        };
        if (!xh::WaitForPixels(server.display, run.window, changed, 5)) {
            return testing::AssertionFailure() << "nothing new was drawn: " << xh::LastError();
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult EscapeAndExit(int expectedCode = 0)
    {
        if (!xh::TapKey(server.display, XK_Escape)) return testing::AssertionFailure() << xh::LastError();
        xh::ExitStatus status;
        if (!e2e::AwaitExit(&run, &status)) return testing::AssertionFailure() << "it did not end";
        if (!status.exited || status.code != expectedCode) {
            return testing::AssertionFailure() << "status " << status.code << ", signal " << status.signal;
        }
        return testing::AssertionSuccess();
    }

    // Waits until the calculator's stderr is the text.
    bool WaitForStderr(const std::string &text, double timeoutSeconds)
    {
        const double end = xh::Now() + timeoutSeconds;
        while (xh::ChildStderr(run.child) != text) {
            if (xh::Now() > end) return false;
            xh::SleepMs(10);
        }
        return true;
    }

    xh::XServer server;
    CalculatorRun run;
    std::string home;
    long addressSpaceKb = 0;  // the child's address-space limit; 0: none
    std::vector<std::string> extraEnv;  // NAME=value for the child
};

bool IsGraphicsLibrary(const std::string &line)
{
    for (const char *name : {"libGL", "libEGL", "libGLX", "libOpenGL", "libLLVM", "libgallium", "_dri.so",
                             "/dri/", "libglapi", "libvulkan"}) {
        if (line.find(name) != std::string::npos) return true;
    }
    return false;
}

bool IsWaylandLibrary(const std::string &line)
{
    for (const char *name : {"calculator-wayland", "libwayland", "libxkbcommon", "libffi"}) {
        if (line.find(name) != std::string::npos) return true;
    }
    return false;
}

// How an X11 run comes about: no Wayland display; one named where no
// compositor listens (the module is loaded, fails to connect and must go
// again); one named but X11 forced (the module is never loaded).
struct X11RunCase {
    const char *name;
    bool waylandDisplay;
    const char *backend;  // CALC_BACKEND, or null
};

class DesktopX11RunTest : public DesktopTest, public testing::WithParamInterface<X11RunCase> {};

TEST_P(DesktopX11RunTest, MapsNothingOfTheWaylandBackend)
{
    ASSERT_TRUE(StartServer(24));
    MakeHome();
    if (GetParam().waylandDisplay) extraEnv.push_back("WAYLAND_DISPLAY=" + home + "/no-compositor-here");
    if (GetParam().backend != nullptr) extraEnv.push_back(std::string("CALC_BACKEND=") + GetParam().backend);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(EvaluateAndSeeResult());

    const std::string maps = xh::ReadTextFile("/proc/" + std::to_string(run.child.pid) + "/maps");
    ASSERT_FALSE(maps.empty());
    ASSERT_NE(maps.find("libX11"), std::string::npos) << "the maps do not show the libraries loaded";
    for (const std::string &line : xh::SplitLines(maps)) EXPECT_FALSE(IsWaylandLibrary(line)) << line;
    ASSERT_TRUE(EscapeAndExit());
}

INSTANTIATE_TEST_SUITE_P(Runs, DesktopX11RunTest,
                         testing::Values(X11RunCase{"NoWaylandDisplay", false, nullptr},
                                         X11RunCase{"NoCompositorOnTheWaylandDisplay", true, nullptr},
                                         X11RunCase{"X11Forced", true, "x11"}),
                         [](const testing::TestParamInfo<X11RunCase> &testCase) { return testCase.param.name; });

TEST_F(DesktopTest, LoadsNoOpenGLLibraryAndWritesNothingUnderItsHome)
{
    ASSERT_TRUE(StartServer(24));
    MakeHome();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(EvaluateAndSeeResult());
    ASSERT_TRUE(xh::ResizeWindow(server.display, run.window, 640, 480, 5)) << xh::LastError();
    xh::SleepMs(200);

    const std::string maps = xh::ReadTextFile("/proc/" + std::to_string(run.child.pid) + "/maps");
    ASSERT_FALSE(maps.empty());
    for (const std::string &line : xh::SplitLines(maps)) EXPECT_FALSE(IsGraphicsLibrary(line)) << line;

    ASSERT_TRUE(EscapeAndExit());
    EXPECT_TRUE(std::filesystem::is_empty(home + "/cache")) << "something was written under XDG_CACHE_HOME";
    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::directory_iterator(home)) entries.push_back(entry.path().string());
    EXPECT_EQ(entries, std::vector<std::string>{home + "/cache"}) << "something was written under HOME";
}

// The start background (0, 16, 90) as a 5-6-5 screen keeps it, read back at 8 bits a channel.
TEST_F(DesktopTest, DrawsOnASixteenBitScreen)
{
    ASSERT_TRUE(StartServer(16));
    auto widen = [](int value, int bits) {
        const int kept = value >> (8 - bits);
        return static_cast<uint8_t>(kept * 255 / ((1 << bits) - 1));
    };
    const xh::Rgb background{widen(0, 5), widen(16, 6), widen(90, 5)};
    ASSERT_TRUE(Open(background));
    ASSERT_TRUE(EvaluateAndSeeResult());
    ASSERT_TRUE(EscapeAndExit());
}

// A channel level as a screen with `bits` a channel shows it: rounded to the
// nearest step, read back at 8 bits by truncation.
uint8_t ShownAt(int level, int bits)
{
    const int top = (1 << bits) - 1;
    const int step = (level * top + 127) / 255;
    return static_cast<uint8_t>(step * 255 / top);
}

TEST_F(DesktopTest, DrawsOnFifteenAndThirtyBitScreens)
{
    for (int depth : {15, 30}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        ASSERT_TRUE(StartServer(depth));
        const int bits = depth / 3;
        const xh::Rgb background{ShownAt(0, bits), ShownAt(16, bits), ShownAt(90, bits)};
        ASSERT_TRUE(Open(background));
        ASSERT_TRUE(EvaluateAndSeeResult());
        ASSERT_TRUE(EscapeAndExit());
        xh::StopXServer(&server);
    }
}

// Under a 32 MB address space a 4000 x 3000 window's 48 MB of pixels cannot
// be had: the user is told once, the window goes on drawing into the pixels
// it has (the top left of each new frame), and the next size that fits is
// drawn whole, with the expression and its result kept.
TEST_F(DesktopTest, ASizeWithoutMemoryForItsPixelsIsToldOnceAndTheWindowGoesOn)
{
    ASSERT_TRUE(StartServer(24));
    addressSpaceKb = 32 * 1024;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(xh::TypeText(server.display, "2+3")) << xh::LastError();
    auto showsExpression = [](const xh::Image &image) { return !screen::ExpressionLineEmpty(image); };
    ASSERT_TRUE(xh::WaitForPixels(server.display, run.window, showsExpression, 5)) << xh::LastError();
    ASSERT_FALSE(xh::RegionIs(run.firstFrame, 0, 0, 1, 800, e2e::START_BACKGROUND)) << "the keypad reaches the left edge";

    ASSERT_TRUE(xh::ResizeWindow(server.display, run.window, 4000, 3000, 5)) << xh::LastError();
    const std::string told = "Calculator: not enough memory for a window of 4000 x 3000 pixels\n";
    ASSERT_TRUE(WaitForStderr(told, 5)) << xh::ChildStderr(run.child);
    // Laid out for 4000 x 3000, the frame's top left is all display panel:
    // its left column is background where the keypad's cells were before.
    bool redrawn = false;
    for (double end = xh::Now() + 5; !redrawn && xh::Now() < end; xh::SleepMs(20)) {
        xh::Image corner;
        ASSERT_TRUE(xh::GrabRegion(server.display, run.window, 0, 0, 500, 800, &corner)) << xh::LastError();
        redrawn = xh::RegionIs(corner, 0, 0, 500, 1, e2e::START_BACKGROUND) &&
                  xh::RegionIs(corner, 0, 0, 1, 800, e2e::START_BACKGROUND);
    }
    EXPECT_TRUE(redrawn) << "nothing drawn after the size that did not fit";
    ASSERT_TRUE(xh::TapKey(server.display, XK_Return));
    xh::SleepMs(100);

    ASSERT_TRUE(xh::ResizeWindow(server.display, run.window, 500, 800, 5)) << xh::LastError();
    auto whole = [](const xh::Image &image) {
        return image.width == 500 && image.height == 800 && e2e::ShowsBackground(image, e2e::START_BACKGROUND) &&
               !screen::ExpressionLineEmpty(image) && !screen::ResultLineEmpty(image);
    };
    EXPECT_TRUE(xh::WaitForPixels(server.display, run.window, whole, 5)) << xh::LastError();
    EXPECT_EQ(xh::ChildStderr(run.child), told);
    ASSERT_TRUE(EscapeAndExit());
}

TEST_F(DesktopTest, DrawsWithoutSharedMemory)
{
    ASSERT_TRUE(StartServer(24, {"-extension", "MIT-SHM"}));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(EvaluateAndSeeResult());
    ASSERT_TRUE(EscapeAndExit());
}

TEST_F(DesktopTest, OnAScreenWithNoUsableVisualItSaysSoAndEndsWithStatusOne)
{
    ASSERT_TRUE(StartServer(8));
    ASSERT_TRUE(Launch());
    xh::ExitStatus status;
    ASSERT_TRUE(e2e::AwaitExit(&run, &status));
    EXPECT_TRUE(status.exited) << "signal " << status.signal;
    EXPECT_EQ(status.code, 1);
    const std::string err = xh::ChildStderr(run.child);
    EXPECT_EQ(err.rfind("Calculator: ", 0), 0u) << err;
    EXPECT_NE(err.find("visual"), std::string::npos) << err;
    EXPECT_EQ(err.find("is a display available"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(xh::FindWindowNow(server.display, "Calculator"), 0u);
}

// _NET_WM_ICON: width, height and the pixels of each image, one after another.
// The window sets it after its first frame, so it may come a little after
// the first pixels.
TEST_F(DesktopTest, TheWindowCarriesTheIconInFiveSizes)
{
    ASSERT_TRUE(StartServer(24));
    ASSERT_TRUE(Open());
    Display *display = server.display;
    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const double deadline = xh::Now() + e2e::START_TIMEOUT_S;
    for (;;) {
        ASSERT_EQ(XGetWindowProperty(display, run.window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                                     &count, &after, &data),
                  Success);
        if (data != nullptr || xh::Now() > deadline) break;
        ::usleep(10000);
    }
    ASSERT_NE(data, nullptr) << "no _NET_WM_ICON";
    const long *values = reinterpret_cast<const long *>(data);
    std::vector<int> sizes;
    bool opaqueSomewhere = false;
    for (unsigned long at = 0; at + 2 <= count;) {
        const long width = values[at], height = values[at + 1];
        if (width <= 0 || height <= 0 || at + 2 + static_cast<unsigned long>(width * height) > count) break;
        EXPECT_EQ(width, height);
        sizes.push_back(static_cast<int>(width));
        for (long i = 0; i < width * height; ++i) {
            opaqueSomewhere = opaqueSomewhere || ((values[at + 2 + i] >> 24) & 0xff) == 0xff;
        }
        at += 2 + static_cast<unsigned long>(width * height);
    }
    XFree(data);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128}));
    EXPECT_TRUE(opaqueSomewhere);
    ASSERT_TRUE(EscapeAndExit());
}

}  // namespace
