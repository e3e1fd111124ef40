/*
 * The X11 canvas in a real window without OpenGL: the canvas probe runs
 * in private Xvfb servers of 24 and 16 bits, with MIT-SHM and without, and
 * the tests read back every pixel of its window, after its first frame, after
 * each box it presents and after resizes. An 8-bit screen has no usable
 * visual; the window's icon holds the five built-in sizes.
 */
#include "canvas_pattern.h"
#include "window_icon.h"
#include "xharness.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <string>
#include <vector>

// After GoogleTest: Xlib's None macro would clash with its internals.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr double START_TIMEOUT_S = 10;
constexpr double STEP_TIMEOUT_S = 5;
constexpr const char *TITLE = "Canvas probe";

struct ScreenCase {
    const char *name;
    int depth;
    bool shm;
};

void PrintTo(const ScreenCase &screen, std::ostream *out)
{
    *out << screen.name;
}

// One channel as the window shows it: the level rounded to the mask's
// nearest step, read back as step x 255 / top.
uint8_t ShownChannel(uint32_t level, unsigned long mask)
{
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    const unsigned long step = (level * top + 127) / 255;
    return static_cast<uint8_t>(step * 255 / top);
}

class CanvasProbeTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (!child.reaped && child.pid > 0) xh::KillChild(&child);
        if (server.pid > 0) xh::StopXServer(&server);
    }

    testing::AssertionResult StartServer(int depth, bool shm)
    {
        xh::XServerOptions options;
        options.depth = depth;
        if (!shm) options.extraArgs = {"-extension", "MIT-SHM"};
        if (!xh::StartXServer(&server, options)) return testing::AssertionFailure() << "no Xvfb: " << xh::LastError();
        return testing::AssertionSuccess();
    }

    testing::AssertionResult Launch()
    {
        xh::LaunchOptions launch;
        launch.argv = {CALC_CANVAS_PROBE_PATH};
        launch.display = server.name;
        if (!xh::Launch(launch, &child)) return testing::AssertionFailure() << xh::LastError();
        return testing::AssertionSuccess();
    }

    // Starts the probe and waits until its window shows the whole pattern.
    testing::AssertionResult Open()
    {
        if (testing::AssertionResult launched = Launch(); !launched) return launched;
        if (!xh::FindWindowByTitle(server.display, TITLE, START_TIMEOUT_S, &window) ||
            !xh::FocusWindow(server.display, window)) {
            return testing::AssertionFailure() << xh::LastError() << "; stderr: " << xh::ChildStderr(child);
        }
        XWindowAttributes attributes{};
        XGetWindowAttributes(server.display, window, &attributes);
        redMask = attributes.visual->red_mask;
        greenMask = attributes.visual->green_mask;
        blueMask = attributes.visual->blue_mask;
        return WaitForTruth(320, 200, 0);
    }

    xh::Rgb Shown(uint32_t argb) const
    {
        return xh::Rgb{ShownChannel((argb >> 16) & 0xff, redMask), ShownChannel((argb >> 8) & 0xff, greenMask),
                       ShownChannel(argb & 0xff, blueMask)};
    }

    // Pixels of the image that are not what the probe shows with that many
    // boxes presented; the first of them described in *first.
    int Mismatches(const xh::Image &image, int boxesShown, std::string *first) const
    {
        int count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const xh::Rgb want = Shown(CanvasProbePixel(x, y, boxesShown));
                const xh::Rgb got = xh::PixelAt(image, x, y);
                if (got == want) continue;
                if (count++ == 0) {
                    *first = "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got.r) +
                             " " + std::to_string(got.g) + " " + std::to_string(got.b) + ", not " +
                             std::to_string(want.r) + " " + std::to_string(want.g) + " " + std::to_string(want.b);
                }
            }
        }
        return count;
    }

    testing::AssertionResult WaitForTruth(int width, int height, int boxesShown)
    {
        xh::Image last;
        std::string first;
        auto right = [&](const xh::Image &image) {
            return image.width == width && image.height == height && Mismatches(image, boxesShown, &first) == 0;
        };
        if (xh::WaitForPixels(server.display, window, right, STEP_TIMEOUT_S, &last)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "after " << boxesShown << " boxes, " << last.width << "x"
                                           << last.height << " (want " << width << "x" << height << "), "
                                           << Mismatches(last, boxesShown, &first) << " pixels wrong, " << first
                                           << "; stderr: " << xh::ChildStderr(child);
    }

    // Waits until the probe's stderr holds the text.
    bool WaitForLine(const std::string &text, double timeoutSeconds)
    {
        const double end = xh::Now() + timeoutSeconds;
        while (xh::ChildStderr(child).find(text) == std::string::npos) {
            if (xh::Now() > end) return false;
            xh::SleepMs(5);
        }
        return true;
    }

    testing::AssertionResult CloseAndExit()
    {
        if (!xh::RequestClose(server.display, window)) return testing::AssertionFailure() << xh::LastError();
        xh::ExitStatus status;
        if (!xh::WaitForExit(&child, START_TIMEOUT_S, &status)) {
            return testing::AssertionFailure() << "the probe did not end: " << xh::LastError();
        }
        if (!status.exited || status.code != 0) {
            return testing::AssertionFailure() << "exit code " << status.code << ", signal " << status.signal
                                               << "; stderr: " << xh::ChildStderr(child);
        }
        return testing::AssertionSuccess();
    }

    xh::XServer server;
    xh::ChildProcess child;
    xh::XWindow window = 0;
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;
};

class CanvasScreen : public CanvasProbeTest, public testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override { ASSERT_TRUE(StartServer(GetParam().depth, GetParam().shm)); }
};

// The first frame, exact in every pixel, through shared memory exactly where
// the server has it, and straight from the canvas only where the visual takes it.
TEST_P(CanvasScreen, FirstFrameShowsEveryPixelExactly)
{
    ASSERT_TRUE(Open());
    const std::string expected = std::string("shm ") + (GetParam().shm ? "1" : "0") + " direct " +
                                 (GetParam().depth == 24 ? "1" : "0");
    EXPECT_EQ(xh::SplitLines(xh::ChildStderr(child)).at(0), expected);
    EXPECT_TRUE(CloseAndExit());
}

// Each box is presented while the rest of the canvas holds the decoy colour:
// the window must change in the box, clipped to the window, and nowhere else.
TEST_P(CanvasScreen, ABoxPresentChangesOnlyTheBox)
{
    ASSERT_TRUE(Open());
    for (int box = 1; box <= CANVAS_PROBE_BOX_COUNT; ++box) {
        ASSERT_TRUE(xh::TapKey(server.display, XK_n)) << xh::LastError();
        ASSERT_TRUE(WaitForLine("box " + std::to_string(box) + "\n", STEP_TIMEOUT_S)) << xh::ChildStderr(child);
        EXPECT_TRUE(WaitForTruth(320, 200, box));
    }
    EXPECT_TRUE(CloseAndExit());
}

TEST_P(CanvasScreen, AfterAResizeTheWholeWindowIsRight)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(xh::TapKey(server.display, XK_n)) << xh::LastError();
    ASSERT_TRUE(WaitForTruth(320, 200, 1));
    for (auto [width, height] : {std::pair{401, 263}, {97, 171}, {1, 1}, {333, 205}}) {
        ASSERT_TRUE(xh::ResizeWindow(server.display, window, width, height, STEP_TIMEOUT_S)) << xh::LastError();
        EXPECT_TRUE(WaitForTruth(width, height, 1)) << width << "x" << height;
    }
    EXPECT_TRUE(CloseAndExit());
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScreen,
                         testing::Values(ScreenCase{"Depth24", 24, true}, ScreenCase{"Depth24WithoutShm", 24, false},
                                         ScreenCase{"Depth16", 16, true}, ScreenCase{"Depth16WithoutShm", 16, false}),
                         [](const testing::TestParamInfo<ScreenCase> &test) { return std::string(test.param.name); });

TEST_F(CanvasProbeTest, AnEightBitScreenGivesOneFailureLineAndStatusOne)
{
    ASSERT_TRUE(StartServer(8, true));
    ASSERT_TRUE(Launch());
    xh::ExitStatus status;
    ASSERT_TRUE(xh::WaitForExit(&child, START_TIMEOUT_S, &status)) << xh::LastError();
    EXPECT_TRUE(status.exited) << "signal " << status.signal;
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(xh::ChildStderr(child),
              "canvas probe: the display offers no usable visual (a TrueColor visual of depth 15, 16, 24, 30 or 32 is "
              "needed)\n");
}

// _NET_WM_ICON: for each image its width, its height and its pixels as
// 0xAARRGGBB, one CARDINAL each (which Xlib hands back in a long, sign-extended).
TEST_F(CanvasProbeTest, TheWindowIconHoldsTheFiveBuiltInSizes)
{
    ASSERT_TRUE(StartServer(24, true));
    ASSERT_TRUE(Open());
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom netWmIcon = XInternAtom(server.display, "_NET_WM_ICON", False);
    ASSERT_EQ(XGetWindowProperty(server.display, window, netWmIcon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                                 &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    const std::vector<unsigned long> values(reinterpret_cast<unsigned long *>(data),
                                            reinterpret_cast<unsigned long *>(data) + count);
    XFree(data);
    EXPECT_EQ(format, 32);
    EXPECT_EQ(after, 0u);

    ASSERT_EQ(WindowIconCount(), 5);
    size_t at = 0;
    const int sizes[] = {16, 32, 48, 64, 128};
    for (int i = 0; i < WindowIconCount(); ++i) {
        const WindowIconImage icon = WindowIconAt(i);
        ASSERT_EQ(icon.width, sizes[i]);
        ASSERT_EQ(icon.height, sizes[i]);
        ASSERT_LE(at + 2, values.size());
        ASSERT_EQ(values[at], static_cast<unsigned long>(icon.width)) << "image " << i;
        ASSERT_EQ(values[at + 1], static_cast<unsigned long>(icon.height)) << "image " << i;
        at += 2;
        const size_t pixels = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
        ASSERT_LE(at + pixels, values.size());
        int wrong = 0, opaque = 0, clear = 0;
        for (size_t p = 0; p < pixels; ++p) {
            const uint8_t *rgba = icon.rgba + 4 * p;
            const unsigned long argb = static_cast<unsigned long>(rgba[3]) << 24 |
                                       static_cast<unsigned long>(rgba[0]) << 16 |
                                       static_cast<unsigned long>(rgba[1]) << 8 | rgba[2];
            wrong += (values[at + p] & 0xffffffffu) != argb;
            opaque += rgba[3] == 255;
            clear += rgba[3] == 0;
        }
        EXPECT_EQ(wrong, 0) << "image " << i;
        // The body fills most of the square and its corners stay see-through.
        EXPECT_GT(opaque, static_cast<int>(pixels) / 2) << "image " << i;
        EXPECT_GT(clear, 0) << "image " << i;
        at += pixels;
    }
    EXPECT_EQ(at, values.size());
    EXPECT_TRUE(CloseAndExit());
}

}  // namespace
