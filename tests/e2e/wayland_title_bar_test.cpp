/*
 * The title bar of our own on Wayland (needs the Wayland backend, weston and
 * Xvfb): under weston, which offers no xdg-decoration, the window draws its
 * own bar above the content, and the content's pixels are still exactly the
 * golden ones, the X11 window's. The bar closes, moves, maximizes and
 * resizes the window through the compositor, and none of its pointer events
 * reaches the app.
 *
 * weston places a new window at random, at times with its bar above the
 * output's top: each test first moves the window, by weston's own
 * Super-drag on the content's display panel (no hover there), to a known
 * place.
 */
#include "golden_screens.h"
#include "png_file.h"
#include "westonharness.h"
#include "wharness.h"

#include "calculator_run.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// At scale 1; the output's pixels are the scale times these.
constexpr int CONTENT_WIDTH = 500;
constexpr int CONTENT_HEIGHT = 800;
constexpr int PLACE_X = 60;    // where each test puts the content's top-left corner
constexpr int PLACE_Y = 90;
constexpr const char *BAR_LINE = "INFO: DISPLAY: Title bar drawn by the window (the compositor draws none)";

bool HasLine(const std::string &text, const std::string &line)
{
    for (const std::string &each : xh::SplitLines(text)) {
        if (each == line) return true;
    }
    return false;
}

const GoldenScreen &Row(const std::string &name)
{
    for (const GoldenScreen &screen : GoldenScreens()) {
        if (screen.name == name) return screen;
    }
    static const GoldenScreen none{};
    return none;
}

RgbImage Crop(const RgbImage &image, int x, int y, int width, int height)
{
    RgbImage part;
    if (x < 0 || y < 0 || x + width > image.width || y + height > image.height) return part;
    part.width = width;
    part.height = height;
    part.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int row = 0; row < height; ++row) {
        const auto from = image.rgb.begin() + static_cast<long>((static_cast<size_t>(y + row) * image.width + x) * 3);
        std::copy(from, from + width * 3, part.rgb.begin() + static_cast<long>(static_cast<size_t>(row) * width * 3));
    }
    return part;
}

// Where the window shows on the output: everything not the background, the
// content the bottom rows of the given height, the bar the rows above them.
struct Placed {
    wst::Box window;
    wst::Box content;
    int barHeight = 0;
};

bool Locate(const RgbImage &output, int contentHeight, Placed *placed)
{
    if (!wst::ShownBox(output, &placed->window)) return false;
    const wst::Box &box = placed->window;
    placed->content = wst::Box{box.x, box.y + box.height - contentHeight, box.width, contentHeight};
    placed->barHeight = box.height - contentHeight;
    return placed->content.y >= 0;
}

class WaylandTitleBarTest : public testing::Test {
protected:
    static void StartAt(int outputScale)
    {
        scale = outputScale;
        if (!wst::StartWeston(&server, 1024, 900, scale)) startError = wst::LastError();
    }
    static void SetUpTestSuite()
    {
        StartAt(1);
    }
    static void TearDownTestSuite()
    {
        wst::StopWeston(&server);
    }
    void SetUp() override
    {
        ASSERT_NE(server.output, 0u) << "no weston: " << startError;
        bool decorates = true;
        ASSERT_TRUE(wh::OffersGlobal(server.runtimeDir, server.socket, "zxdg_decoration_manager_v1", &decorates))
            << wh::LastError();
        ASSERT_FALSE(decorates) << "this weston offers xdg-decoration: the suite needs a compositor that does not";
    }
    void TearDown() override
    {
        wst::ReleaseButton(server);
        xh::KillChild(&child);
        // The next test's window is then the only one.
        RgbImage image;
        wst::Box box;
        const double deadline = xh::Now() + e2e::EXIT_TIMEOUT_S;
        while (wst::ReadOutput(server, &image) && wst::ShownBox(image, &box) && xh::Now() < deadline) xh::SleepMs(20);
    }

    // Waits until the output shows the window with the content's pixels
    // passing the test; the last output read in *last.
    template <typename Test>
    bool AwaitWindow(int contentHeight, Test test, Placed *where, RgbImage *last, double timeout = e2e::START_TIMEOUT_S)
    {
        const double deadline = xh::Now() + timeout;
        do {
            if (wst::ReadOutput(server, last) && Locate(*last, contentHeight, where) &&
                test(Crop(*last, where->content.x, where->content.y, where->content.width, where->content.height))) {
                return true;
            }
            xh::SleepMs(20);
        } while (xh::Now() < deadline);
        return false;
    }

    static bool ShowsStart(const RgbImage &content)
    {
        return content.width == CONTENT_WIDTH * scale && e2e::ShowsBackground(content, e2e::START_BACKGROUND);
    }

    // Waits for the content to be one of the row's golden images.
    testing::AssertionResult AwaitGolden(const std::string &name)
    {
        const int contentHeight = CONTENT_HEIGHT * scale;
        const GoldenScreen &screen = Row(name);
        std::vector<RgbImage> goldens;
        for (GoldenPhase phase : GoldenPhases(screen)) {
            RgbImage golden;
            std::string error;
            if (!ReadGolden(screen, phase, &golden, &error)) return testing::AssertionFailure() << error;
            goldens.push_back(golden);
        }
        if (goldens.empty()) return testing::AssertionFailure() << "no golden row " << name;
        auto matches = [&goldens](const RgbImage &content) {
            for (const RgbImage &golden : goldens) {
                if (content == golden) return true;
            }
            return false;
        };
        RgbImage last;
        if (AwaitWindow(contentHeight, matches, &placed, &last, 5)) return testing::AssertionSuccess();
        const RgbImage content = Crop(last, placed.content.x, placed.content.y, placed.content.width, placed.content.height);
        return testing::AssertionFailure() << "the content never showed the golden " << name << ": "
                                           << MismatchReport(testing::TempDir(), "weston-" + name, content, goldens[0]);
    }

    // Launches the calculator, waits for its first frame and moves its
    // content's top-left corner to (PLACE_X, PLACE_Y).
    testing::AssertionResult Open()
    {
        xh::LaunchOptions launch;
        launch.argv = {CALC_CALCULATOR_PATH};
        launch.extraEnv = wst::ClientEnvironment(server);
        launch.extraEnv.push_back(e2e::CHILD_LSAN_OPTIONS);
        launch.removeEnv = {"CALC_BACKEND"};
        if (!xh::Launch(launch, &child)) return testing::AssertionFailure() << xh::LastError();
        RgbImage last;
        if (!AwaitWindow(CONTENT_HEIGHT * scale, ShowsStart, &placed, &last)) {
            const std::string path = testing::TempDir() + "weston-output.png";
            WritePng(path, last);
            return testing::AssertionFailure() << "no window showed its first frame: " << wst::LastError()
                                               << "; stderr: " << xh::ChildStderr(child) << "; the output is in "
                                               << path;
        }
        const int fromX = placed.content.x + CONTENT_WIDTH * scale / 2;
        const int fromY = placed.content.y + 100 * scale;  // in the display panel
        if (!wst::Drag(server, fromX, fromY, fromX + PLACE_X * scale - placed.content.x,
                       fromY + PLACE_Y * scale - placed.content.y, XK_Super_L)) {
            return testing::AssertionFailure() << wst::LastError();
        }
        wst::PointerAway(server);
        auto placedWhole = [this](const RgbImage &content) {
            return ShowsStart(content) && placed.content.x == PLACE_X * scale && placed.content.y == PLACE_Y * scale;
        };
        if (!AwaitWindow(CONTENT_HEIGHT * scale, placedWhole, &placed, &last)) {
            return testing::AssertionFailure() << "the window did not come to " << PLACE_X * scale << ","
                                               << PLACE_Y * scale << "; its content is at " << placed.content.x << ","
                                               << placed.content.y;
        }
        return testing::AssertionSuccess();
    }

    // A point of the bar, from its top-left corner.
    int BarX(int x) const
    {
        return placed.window.x + x;
    }
    int BarY(int y) const
    {
        return placed.window.y + y;
    }

    bool Click(int x, int y)
    {
        bool ok = wst::MovePointer(server, x, y);
        xh::SleepMs(30);
        ok = ok && wst::PressButton(server);
        xh::SleepMs(30);
        ok = wst::ReleaseButton(server) && ok;
        xh::SleepMs(30);
        return ok;
    }

    static inline wst::WestonServer server;
    static inline std::string startError;
    static inline int scale = 1;
    xh::ChildProcess child;
    Placed placed;
};

// The start screen, pixel for pixel the golden image, under a bar the width
// of the content that shows the title's ink; the run says it drew the bar.
TEST_F(WaylandTitleBarTest, ContentIsTheGoldenFrameUnderABarOfOurOwn)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(AwaitGolden("start"));
    EXPECT_EQ(placed.window.width, CONTENT_WIDTH);
    ASSERT_GT(placed.barHeight, 0) << "no bar above the content";
    RgbImage output;
    ASSERT_TRUE(wst::ReadOutput(server, &output));
    const RgbImage bar = Crop(output, placed.window.x, placed.window.y, placed.window.width, placed.barHeight);
    const xh::Rgb fill = xh::PixelAt(bar, 2, 2);
    EXPECT_FALSE(fill == e2e::START_BACKGROUND) << "the bar is the content's colour";
    int ink = 0;  // title pixels in the left half, away from the buttons
    for (int y = 0; y < bar.height; ++y) {
        for (int x = 0; x < bar.width / 2; ++x) ink += xh::PixelAt(bar, x, y) == fill ? 0 : 1;
    }
    EXPECT_GT(ink, 50) << "no title drawn in the bar";
    const std::string out = xh::ChildStdout(child);
    EXPECT_TRUE(HasLine(out, BAR_LINE)) << out;
    EXPECT_TRUE(HasLine(out, "INFO: DISPLAY: Window created: 500 x 800")) << out;
}

// The close button at the bar's right end ends the run as the compositor's
// close does.
TEST_F(WaylandTitleBarTest, CloseButtonEndsTheRunWithStatusZero)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Click(BarX(placed.window.width - placed.barHeight / 2), BarY(placed.barHeight / 2)));
    xh::ExitStatus status;
    ASSERT_TRUE(xh::WaitForExit(&child, e2e::EXIT_TIMEOUT_S, &status)) << "the calculator did not end";
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(HasLine(xh::ChildStdout(child), "INFO: Window closed successfully"));
    EXPECT_EQ(xh::ChildStderr(child), "");
}

// A drag on the bar moves the window by as much, its pixels unchanged.
TEST_F(WaylandTitleBarTest, DragOnTheBarMovesTheWindow)
{
    ASSERT_TRUE(Open());
    const wst::Box before = placed.window;
    ASSERT_TRUE(wst::Drag(server, BarX(120), BarY(placed.barHeight / 2), BarX(120) + 150, BarY(placed.barHeight / 2) - 40));
    wst::PointerAway(server);
    RgbImage last;
    auto moved = [&](const RgbImage &content) {
        return ShowsStart(content) && placed.window.x == before.x + 150 && placed.window.y == before.y - 40;
    };
    EXPECT_TRUE(AwaitWindow(CONTENT_HEIGHT, moved, &placed, &last))
        << "the window is at " << placed.window.x << "," << placed.window.y << ", not " << before.x + 150 << ","
        << before.y - 40;
    EXPECT_TRUE(AwaitGolden("start"));
    EXPECT_EQ(placed.window.height, before.height);
}

// Clicks on the bar leave the typing as it was: "2/" then "3" is 2/3. Had
// they reached the app, at the bar's own coordinates, they would fall on the
// expression line, the last one near its start, and put the caret there.
TEST_F(WaylandTitleBarTest, ClicksOnTheBarNeverReachTheApp)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(wst::TypeText(server, "2/"));
    for (int x : {200, 20}) ASSERT_TRUE(Click(BarX(x), BarY(placed.barHeight - 6)));
    wst::PointerAway(server);
    ASSERT_TRUE(wst::TypeText(server, "3"));
    ASSERT_TRUE(wst::TapKey(server, XK_Return));
    EXPECT_TRUE(AwaitGolden("result"));
}

// The bottom-right corner's margin resizes the window through the
// compositor: the configured size is bar and content together, so the
// content shrinks by what the pointer moved, and the bar stays as high.
TEST_F(WaylandTitleBarTest, CornerMarginResizesTheWindow)
{
    ASSERT_TRUE(Open());
    const wst::Box before = placed.window;
    const int cornerX = before.x + before.width + 3;
    const int cornerY = before.y + before.height + 3;
    ASSERT_TRUE(wst::Drag(server, cornerX, cornerY, cornerX - 40, cornerY - 30));
    wst::PointerAway(server);
    RgbImage last;
    auto shrunk = [&](const RgbImage &content) {
        return e2e::ShowsBackground(content, e2e::START_BACKGROUND) && placed.window.width == before.width - 40 &&
               placed.window.height == before.height - 30;
    };
    EXPECT_TRUE(AwaitWindow(CONTENT_HEIGHT - 30, shrunk, &placed, &last))
        << "the window is " << placed.window.width << " x " << placed.window.height << ", not "
        << before.width - 40 << " x " << before.height - 30;
    EXPECT_EQ(placed.window.x, before.x);
    EXPECT_EQ(placed.window.y, before.y);
    EXPECT_EQ(placed.barHeight, before.height - CONTENT_HEIGHT);
}

// A double click on the bar maximizes the window to the whole output, the
// bar on top and the content under it; another one gives it its size back.
TEST_F(WaylandTitleBarTest, DoubleClickOnTheBarTogglesMaximized)
{
    ASSERT_TRUE(Open());
    const int barHeight = placed.barHeight;
    auto doubleClick = [&](int x, int y) {
        bool ok = wst::MovePointer(server, x, y);
        xh::SleepMs(30);
        for (int i = 0; i < 2 && ok; ++i) {
            ok = wst::PressButton(server) && wst::ReleaseButton(server);
            xh::SleepMs(60);
        }
        wst::PointerAway(server);
        return ok;
    };
    ASSERT_TRUE(doubleClick(BarX(150), BarY(barHeight / 2)));
    RgbImage last;
    auto whole = [&](const RgbImage &content) {
        return e2e::ShowsBackground(content, e2e::START_BACKGROUND) && placed.window.x == 0 && placed.window.y == 0 &&
               placed.window.width == server.width && placed.window.height == server.height;
    };
    ASSERT_TRUE(AwaitWindow(server.height - barHeight, whole, &placed, &last))
        << "the window is " << placed.window.width << " x " << placed.window.height << " at " << placed.window.x
        << "," << placed.window.y;
    EXPECT_EQ(placed.barHeight, barHeight);
    ASSERT_TRUE(doubleClick(150, barHeight / 2));
    auto restored = [&](const RgbImage &content) {
        return ShowsStart(content) && placed.window.width == CONTENT_WIDTH &&
               placed.window.height == CONTENT_HEIGHT + barHeight;
    };
    EXPECT_TRUE(AwaitWindow(CONTENT_HEIGHT, restored, &placed, &last))
        << "the window is " << placed.window.width << " x " << placed.window.height;
    EXPECT_TRUE(AwaitGolden("start"));
}

// The same window on an output at scale 2: the content, "sqr2*PI" evaluated,
// is pixel for pixel the X11 window's at 1000 x 1600, under a bar twice as high, drawn at the
// output's scale (each logical pixel a uniform 2 x 2 block), whose close
// button is where the bar's layout puts it in logical pixels.
class WaylandTitleBarScaledTest : public WaylandTitleBarTest {
protected:
    static void SetUpTestSuite()
    {
        StartAt(2);
    }
};

TEST_F(WaylandTitleBarScaledTest, ContentIsTheGoldenFrameUnderABarAtTheScale)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(wst::TypeText(server, "sqr2*PI"));
    ASSERT_TRUE(wst::TapKey(server, XK_Return));
    EXPECT_TRUE(AwaitGolden("window-1000x1600"));
    EXPECT_EQ(placed.window.width, 1000);
    ASSERT_GT(placed.barHeight, 0) << "no bar above the content";
    EXPECT_EQ(placed.barHeight % 2, 0) << placed.barHeight;
    RgbImage output;
    ASSERT_TRUE(wst::ReadOutput(server, &output));
    const RgbImage bar = Crop(output, placed.window.x, placed.window.y, placed.window.width, placed.barHeight);
    int uneven = 0;
    for (int y = 0; y + 1 < bar.height; y += 2) {
        for (int x = 0; x + 1 < bar.width; x += 2) {
            const xh::Rgb corner = xh::PixelAt(bar, x, y);
            uneven += xh::PixelAt(bar, x + 1, y) == corner && xh::PixelAt(bar, x, y + 1) == corner &&
                              xh::PixelAt(bar, x + 1, y + 1) == corner
                          ? 0
                          : 1;
        }
    }
    EXPECT_EQ(uneven, 0) << "the bar is not drawn in whole logical pixels";
    ASSERT_TRUE(Click(BarX(placed.window.width - placed.barHeight / 2), BarY(placed.barHeight / 2)));
    xh::ExitStatus status;
    ASSERT_TRUE(xh::WaitForExit(&child, e2e::EXIT_TIMEOUT_S, &status)) << "the close button did not close";
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
}

}  // namespace
