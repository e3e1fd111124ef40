/*
 * The window on Wayland (needs the Wayland backend and the headless sway
 * rig; the fallback case needs Xvfb as well): the toplevel the compositor
 * sees, its minimum size, the close button, and which backend a run takes
 * from its environment and from the Wayland backend's module being there.
 */
#include "wayland_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

bool HasLine(const std::string &text, const std::string &line)
{
    for (const std::string &each : xh::SplitLines(text)) {
        if (each == line) return true;
    }
    return false;
}

class WaylandWindowTest : public testing::Test, protected e2e::WaylandTest {
protected:
    static void SetUpTestSuite()
    {
        StartRig(wh::CompositorOptions{});
    }
    static void TearDownTestSuite()
    {
        StopRig();
    }
    void SetUp() override
    {
        ASSERT_NE(server.input, nullptr) << "no compositor: " << startError;
    }
    void TearDown() override
    {
        e2e::EndWaylandRun(server, &run);
    }

    testing::AssertionResult CloseAndAwaitExit(xh::ExitStatus *status)
    {
        if (!wh::Sway(server, std::string("[app_id=\"") + e2e::APP_ID + "\"] kill")) {
            return testing::AssertionFailure() << wh::LastError();
        }
        if (!xh::WaitForExit(&run.child, e2e::EXIT_TIMEOUT_S, status)) {
            return testing::AssertionFailure() << "the calculator did not end after the close";
        }
        return testing::AssertionSuccess();
    }

    e2e::WaylandRun run;
};

TEST_F(WaylandWindowTest, OpensAsTheCalculatorsToplevelAndSaysWhichBackend)
{
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    EXPECT_EQ(run.window.title, "Calculator");
    EXPECT_EQ(run.window.width, 500);
    EXPECT_EQ(run.window.height, 800);
    const std::string out = xh::ChildStdout(run.child);
    EXPECT_TRUE(HasLine(out, "INFO: PLATFORM: Wayland backend")) << out;
    EXPECT_TRUE(HasLine(out, "INFO: DISPLAY: Window created: 500 x 800")) << out;
    for (const std::string &line : xh::SplitLines(out)) EXPECT_EQ(line.rfind("INFO:", 0), 0u) << line;
}

// Where the compositor offers server-side decorations (sway does), the
// window makes no title bar of its own: libwayland's own trace of every
// request shows no subcompositor bound and no subsurface made, and there is
// no line saying a bar was drawn; the window is the content's 500 x 800.
TEST_F(WaylandWindowTest, NoTitleBarOfOurOwnWhereTheCompositorDecorates)
{
    bool decorates = false;
    ASSERT_TRUE(wh::OffersGlobal(server.runtimeDir, server.socket, "zxdg_decoration_manager_v1", &decorates)) << wh::LastError();
    ASSERT_TRUE(decorates) << "this sway offers no xdg-decoration: the window draws its own bar (see the title bar suite)";
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run, {"WAYLAND_DEBUG=client"}));
    EXPECT_EQ(run.window.width, 500);
    EXPECT_EQ(run.window.height, 800);
    const std::string out = xh::ChildStdout(run.child);
    EXPECT_TRUE(HasLine(out, "INFO: DISPLAY: Window created: 500 x 800")) << out;
    EXPECT_EQ(out.find("Title bar"), std::string::npos) << out;
    // The trace's requests are its lines with " -> ". A bar of our own would
    // widen the window's geometry above the content and come as a subsurface;
    // the one subsurface allowed is the blinking caret's.
    int requests = 0, subsurfaces = 0;
    for (const std::string &line : xh::SplitLines(xh::ChildStderr(run.child))) {
        if (line.find(" -> ") == std::string::npos) continue;
        ++requests;
        EXPECT_EQ(line.find("set_window_geometry"), std::string::npos) << line;
        if (line.find("get_subsurface") != std::string::npos) ++subsurfaces;
    }
    EXPECT_GT(requests, 10) << "no requests traced";
    EXPECT_LE(subsurfaces, 1);
}

TEST_F(WaylandWindowTest, CloseButtonEndsTheRunWithStatusZero)
{
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    xh::ExitStatus status;
    ASSERT_TRUE(CloseAndAwaitExit(&status));
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(HasLine(xh::ChildStdout(run.child), "INFO: Window closed successfully"));
    EXPECT_EQ(xh::ChildStderr(run.child), "");
}

// Asked for less than its minimum (sway's resize command asks regardless),
// the window draws at its minimum: the start background across 100 pixels.
TEST_F(WaylandWindowTest, KeepsItsMinimumSize)
{
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    ASSERT_TRUE(wh::Sway(server, std::string("[app_id=\"") + e2e::APP_ID + "\"] resize set width 40 px height 40 px"));
    ASSERT_TRUE(wh::FindWindow(server, e2e::APP_ID, &run.window));
    wh::WindowInfo minimum = run.window;
    minimum.width = 100;
    minimum.height = 160;
    RgbImage last;
    EXPECT_TRUE(e2e::AwaitWindowPixels(server, minimum, e2e::ShowsStartBackground, e2e::START_TIMEOUT_S, &last));
    // The keypad fills the lower part of the 100 x 160 window.
    EXPECT_FALSE(xh::RegionIs(last, 0, 112, 100, 48, e2e::START_BACKGROUND)) << "no keypad at the minimum size";
}

// A resize is drawn at the new size: the start background across the new
// width, the keypad below it.
TEST_F(WaylandWindowTest, ResizedWindowIsDrawnWhole)
{
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    ASSERT_TRUE(e2e::ResizeOnWayland(server, &run, 720, 640));
    RgbImage last;
    EXPECT_TRUE(e2e::AwaitWindowPixels(server, run.window, e2e::ShowsStartBackground, e2e::START_TIMEOUT_S, &last))
        << last.width << " x " << last.height;
    EXPECT_EQ(last.width, 720);
    EXPECT_EQ(last.height, 640);
}

// Runs that cannot open a window on the backend their environment names:
// one line on stderr and status 1, no window anywhere.
struct NoWindowCase {
    const char *name;
    std::vector<std::string> env;
    const char *stderrLine;
};

const NoWindowCase NO_WINDOW_CASES[] = {
    {"NoCompositorAtWaylandDisplayAndNoDisplay",
     {"WAYLAND_DISPLAY=calc-no-such-compositor"},
     "Calculator: cannot open a window (is a display available?)"},
    {"X11ForcedWithOnlyAWaylandDisplay",
     {"CALC_BACKEND=x11"},
     "Calculator: cannot open a window (is a display available?)"},
    {"UnknownBackendForced", {"CALC_BACKEND=gtk"}, "Calculator: CALC_BACKEND must be x11 or wayland"},
};

TEST_F(WaylandWindowTest, WithoutItsBackendTheRunEndsWithOneLine)
{
    for (const NoWindowCase &row : NO_WINDOW_CASES) {
        SCOPED_TRACE(row.name);
        xh::ChildProcess child;
        std::vector<std::string> env = row.env;
        ASSERT_TRUE(e2e::LaunchOnWayland(server, &child, env));
        xh::ExitStatus status;
        ASSERT_TRUE(xh::WaitForExit(&child, e2e::EXIT_TIMEOUT_S, &status));
        EXPECT_TRUE(status.exited);
        EXPECT_EQ(status.code, 1);
        EXPECT_EQ(xh::ChildStderr(child), std::string(row.stderrLine) + "\n");
        xh::KillChild(&child);
    }
    wh::WindowInfo none;
    EXPECT_FALSE(wh::FindWindow(server, e2e::APP_ID, &none));
}

// A compositor that goes away takes the window with it: the run says so in
// the one line a lost X display gets, and fails, instead of hanging on a
// dead connection.
TEST_F(WaylandWindowTest, LosingTheCompositorEndsTheRunWithOneLine)
{
    wh::WaylandServer own;
    ASSERT_TRUE(wh::StartCompositor(&own, wh::CompositorOptions{})) << wh::LastError();
    ASSERT_TRUE(e2e::OpenOnWayland(own, &run));
    xh::KillChild(&own.compositor);
    xh::ExitStatus status;
    EXPECT_TRUE(xh::WaitForExit(&run.child, e2e::EXIT_TIMEOUT_S, &status));
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(xh::ChildStderr(run.child), "Calculator: the connection to the display was lost\n");
    wh::StopCompositor(&own);
}

// With no compositor behind WAYLAND_DISPLAY the run falls back to X11.
TEST_F(WaylandWindowTest, FallsBackToX11WhenNoCompositorAnswers)
{
    xh::XServer x;
    ASSERT_TRUE(xh::StartXServer(&x)) << xh::LastError();
    xh::LaunchOptions launch;
    launch.argv = {CALC_CALCULATOR_PATH};
    launch.display = x.name;
    launch.extraEnv = {"WAYLAND_DISPLAY=calc-no-such-compositor", e2e::CHILD_LSAN_OPTIONS};
    launch.removeEnv = {"CALC_BACKEND"};
    ASSERT_TRUE(xh::Launch(launch, &run.child));
    xh::XWindow window = 0;
    EXPECT_TRUE(xh::FindWindowByTitle(x.display, "Calculator", e2e::START_TIMEOUT_S, &window)) << xh::LastError();
    const double deadline = xh::Now() + e2e::START_TIMEOUT_S;
    while (!HasLine(xh::ChildStdout(run.child), "INFO: PLATFORM: X11 backend") && xh::Now() < deadline) xh::SleepMs(20);
    EXPECT_TRUE(HasLine(xh::ChildStdout(run.child), "INFO: PLATFORM: X11 backend")) << xh::ChildStdout(run.child);
    xh::KillChild(&run.child);
    xh::StopXServer(&x);
}

// The calculator copied to a folder of its own, without the Wayland
// backend's module beside it where the program looks for it.
class ProgramWithoutWaylandModule {
public:
    ProgramWithoutWaylandModule()
    {
        folder = std::filesystem::temp_directory_path() / ("calc-no-module-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(CALC_CALCULATOR_PATH, folder / "calculator");
    }
    ~ProgramWithoutWaylandModule()
    {
        std::filesystem::remove_all(folder);
    }
    std::string Path() const
    {
        return (folder / "calculator").string();
    }

private:
    std::filesystem::path folder;
};

// Forced to Wayland without the module, the run ends as without a
// compositor: one line, which says why, and status 1.
TEST_F(WaylandWindowTest, ForcedWithoutTheModuleTheRunEndsWithOneLine)
{
    const ProgramWithoutWaylandModule program;
    ASSERT_TRUE(e2e::LaunchOnWayland(server, &run.child, {"CALC_BACKEND=wayland"}, program.Path()));
    xh::ExitStatus status;
    ASSERT_TRUE(xh::WaitForExit(&run.child, e2e::EXIT_TIMEOUT_S, &status));
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 1);
    const std::string said = xh::ChildStderr(run.child);
    const std::string opening = "Calculator: CALC_BACKEND=wayland, but the Wayland backend could not be loaded: ";
    EXPECT_EQ(said.rfind(opening, 0), 0U) << said;
    EXPECT_NE(said.find("calculator-wayland.so"), std::string::npos) << said;
    EXPECT_EQ(xh::SplitLines(said).size(), 1U) << said;
    wh::WindowInfo none;
    EXPECT_FALSE(wh::FindWindow(server, e2e::APP_ID, &none));
}

// With a compositor behind WAYLAND_DISPLAY but no module the run takes X11,
// as when no compositor answers.
TEST_F(WaylandWindowTest, FallsBackToX11WithoutTheModule)
{
    const ProgramWithoutWaylandModule program;
    xh::XServer x;
    ASSERT_TRUE(xh::StartXServer(&x)) << xh::LastError();
    ASSERT_TRUE(e2e::LaunchOnWayland(server, &run.child, {"DISPLAY=" + x.name}, program.Path()));
    xh::XWindow window = 0;
    EXPECT_TRUE(xh::FindWindowByTitle(x.display, "Calculator", e2e::START_TIMEOUT_S, &window)) << xh::LastError();
    const double deadline = xh::Now() + e2e::START_TIMEOUT_S;
    while (!HasLine(xh::ChildStdout(run.child), "INFO: PLATFORM: X11 backend") && xh::Now() < deadline) xh::SleepMs(20);
    EXPECT_TRUE(HasLine(xh::ChildStdout(run.child), "INFO: PLATFORM: X11 backend")) << xh::ChildStdout(run.child);
    EXPECT_EQ(xh::ChildStderr(run.child), "");
    wh::WindowInfo none;
    EXPECT_FALSE(wh::FindWindow(server, e2e::APP_ID, &none));
    xh::KillChild(&run.child);
    xh::StopXServer(&x);
}

}  // namespace
