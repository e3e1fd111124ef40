/*
 * The application shell end to end: the real calculator in a private Xvfb
 * opens its window, draws its first frame, ends on Escape and on the close
 * button with status 0, ignores its arguments, and fails cleanly without a
 * display.
 */
#include "calculator_run.h"

#include <X11/keysym.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using e2e::CalculatorTest;

constexpr const char *NO_WINDOW_MESSAGE = "Calculator: cannot open a window (is a display available?)";

// A normal run logs only raylib-style INFO lines on stdout, and nothing on stderr.
void ExpectOnlyInfoOutput(const xh::ChildProcess &child)
{
    std::vector<std::string> lines = xh::SplitLines(xh::ChildStdout(child));
    EXPECT_FALSE(lines.empty()) << "no INFO lines at start-up and close";
    for (const std::string &line : lines) EXPECT_EQ(line.rfind("INFO:", 0), 0u) << "stdout line: " << line;
    EXPECT_EQ(xh::ChildStderr(child), "");
}

std::vector<std::string> FolderEntries(const std::string &path)
{
    std::vector<std::string> names;
    DIR *dir = opendir(path.c_str());
    if (dir == nullptr) return names;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Ends the run with Escape and checks the status and the output.
void EscapeAndExpectCleanExit(const xh::XServer &server, e2e::CalculatorRun *run)
{
    ASSERT_TRUE(xh::TapKey(server.display, XK_Escape)) << xh::LastError();
    xh::ExitStatus status;
    ASSERT_TRUE(e2e::AwaitExit(run, &status));
    EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
    EXPECT_EQ(status.code, 0);
    ExpectOnlyInfoOutput(run->child);
}

class ShellTest : public CalculatorTest {};

// The minimum size is set after the window opens and before the first frame,
// so the hint is read once a frame has been drawn.
TEST_F(ShellTest, WindowOpensAt500x800TitledCalculatorWithMinimumSize100x160)
{
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    xh::WindowGeometry geometry;
    ASSERT_TRUE(xh::GetWindowGeometry(server.display, run.window, &geometry)) << xh::LastError();
    EXPECT_EQ(geometry.width, 500);
    EXPECT_EQ(geometry.height, 800);
    std::string title;
    ASSERT_TRUE(xh::GetWindowTitle(server.display, run.window, &title));
    EXPECT_EQ(title, "Calculator");
    int minWidth = 0, minHeight = 0;
    ASSERT_TRUE(xh::GetMinSizeHint(server.display, run.window, &minWidth, &minHeight)) << xh::LastError();
    EXPECT_EQ(minWidth, 100);
    EXPECT_EQ(minHeight, 160);
}

// Resizable: the size hints leave room to grow, and a resize, larger or
// down to 1x1 (without a window manager the minimum is only a hint), is
// followed by a frame of the new size.
TEST_F(ShellTest, IsResizableAndRedrawsAtEverySize)
{
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    xh::SizeHints hints;
    ASSERT_TRUE(xh::GetSizeHints(server.display, run.window, &hints)) << xh::LastError();
    EXPECT_FALSE(hints.hasMax && hints.maxWidth <= 500 && hints.maxHeight <= 800) << "the window cannot grow";

    struct Size {
        int width, height;
    };
    for (Size size : {Size{700, 900}, Size{1, 1}, Size{100, 160}, Size{320, 480}}) {
        ASSERT_TRUE(xh::ResizeWindow(server.display, run.window, size.width, size.height, e2e::START_TIMEOUT_S))
            << xh::LastError();
        xh::Image frame;
        auto redrawn = [&](const xh::Image &image) {
            return image.width == size.width && image.height == size.height &&
                   xh::RegionIs(image, 0, 0, size.width, 1, e2e::START_BACKGROUND) &&
                   xh::PixelAt(image, size.width - 1, 0) == e2e::START_BACKGROUND;
        };
        EXPECT_TRUE(xh::WaitForPixels(server.display, run.window, redrawn, e2e::START_TIMEOUT_S, &frame))
            << "at " << size.width << "x" << size.height << ": " << xh::LastError();
    }
    EscapeAndExpectCleanExit(server, &run);
}

TEST_F(ShellTest, FirstFrameShowsTheStartBackground)
{
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    EXPECT_EQ(run.firstFrame.width, 500);
    EXPECT_EQ(run.firstFrame.height, 800);
    EXPECT_TRUE(e2e::ShowsBackground(run.firstFrame, e2e::START_BACKGROUND));
    // The corners of the window too: the background reaches every edge.
    EXPECT_EQ(xh::PixelAt(run.firstFrame, 499, 0), e2e::START_BACKGROUND);
    EXPECT_EQ(xh::PixelAt(run.firstFrame, 0, 239), e2e::START_BACKGROUND);
}

TEST_F(ShellTest, EscapeEndsItWithStatusZero)
{
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    EscapeAndExpectCleanExit(server, &run);
}

TEST_F(ShellTest, CloseButtonEndsItWithStatusZero)
{
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    ASSERT_TRUE(xh::RequestClose(server.display, run.window)) << xh::LastError();
    xh::ExitStatus status;
    ASSERT_TRUE(e2e::AwaitExit(&run, &status));
    EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
    EXPECT_EQ(status.code, 0);
    ExpectOnlyInfoOutput(run.child);
}

// Arguments of every kind are ignored: the same window, the same first
// frame, the same way out, and no file appears in the working folder.
struct ArgumentsCase {
    const char *name;
    std::vector<std::string> arguments;
};

void PrintTo(const ArgumentsCase &c, std::ostream *out)
{
    *out << c.name;
}

class ArgumentsTest : public CalculatorTest, public testing::WithParamInterface<ArgumentsCase> {};

TEST_P(ArgumentsTest, ChangeNothing)
{
    char folderPattern[] = "/tmp/calc-e2e-cwd-XXXXXX";
    ASSERT_NE(mkdtemp(folderPattern), nullptr);
    std::string folder = folderPattern;

    ASSERT_TRUE(e2e::OpenCalculator(server, &run, GetParam().arguments, folder));
    xh::WindowGeometry geometry;
    ASSERT_TRUE(xh::GetWindowGeometry(server.display, run.window, &geometry));
    EXPECT_EQ(geometry.width, 500);
    EXPECT_EQ(geometry.height, 800);
    int minWidth = 0, minHeight = 0;
    EXPECT_TRUE(xh::GetMinSizeHint(server.display, run.window, &minWidth, &minHeight));
    EXPECT_EQ(minWidth, 100);
    EXPECT_EQ(minHeight, 160);
    EscapeAndExpectCleanExit(server, &run);

    std::vector<std::string> written = FolderEntries(folder);
    EXPECT_TRUE(written.empty()) << "wrote " << written.size() << " files, the first " << written[0];
    for (const std::string &name : written) unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shell, ArgumentsTest,
                         testing::Values(ArgumentsCase{"None", {}},
                                         ArgumentsCase{"Help", {"--help"}},
                                         ArgumentsCase{"Options", {"-h", "--version", "2+3", "--width=100"}},
                                         ArgumentsCase{"FileAndEmpty", {"config.ini", "", "--theme", "14"}}),
                         [](const testing::TestParamInfo<ArgumentsCase> &param) { return std::string(param.param.name); });

// Without a display there is no window: one line on stderr, status 1.
struct NoDisplayCase {
    const char *name;
    bool unsetDisplay;  // otherwise DISPLAY names a display with no server
};

void PrintTo(const NoDisplayCase &c, std::ostream *out)
{
    *out << c.name;
}

class NoDisplayTest : public testing::TestWithParam<NoDisplayCase> {
protected:
    void TearDown() override
    {
        xh::KillChild(&child);
    }
    xh::ChildProcess child;
};

TEST_P(NoDisplayTest, ExitsOneWithOneLineOnStderr)
{
    xh::LaunchOptions launch;
    launch.argv = {CALC_CALCULATOR_PATH};
    launch.removeEnv = {"WAYLAND_DISPLAY"};
    launch.extraEnv = {e2e::CHILD_LSAN_OPTIONS};
    if (!GetParam().unsetDisplay) {
        // A display number with no server socket.
        int number = 6000;
        struct stat info;
        while (stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) == 0) ++number;
        launch.display = ":";
        launch.display += std::to_string(number);
    }
    ASSERT_TRUE(xh::Launch(launch, &child)) << xh::LastError();
    xh::ExitStatus status;
    ASSERT_TRUE(xh::WaitForExit(&child, e2e::EXIT_TIMEOUT_S, &status)) << xh::LastError();
    EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(xh::ChildStderr(child), std::string(NO_WINDOW_MESSAGE) + "\n");
    for (const std::string &line : xh::SplitLines(xh::ChildStdout(child))) {
        EXPECT_EQ(line.rfind("INFO:", 0), 0u) << "stdout line: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, NoDisplayTest,
                         testing::Values(NoDisplayCase{"DisplayUnset", true},
                                         NoDisplayCase{"DisplayWithoutServer", false}),
                         [](const testing::TestParamInfo<NoDisplayCase> &param) { return std::string(param.param.name); });

}  // namespace
