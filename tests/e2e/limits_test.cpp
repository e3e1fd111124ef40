/*
 * The calculator at the limits, end to end: a window too large for a canvas
 * is told once and drawn on at the size before; a run under a tight memory
 * limit either works or ends with its one line and status 1, never by a
 * signal; and a flood of keys sent while the calculator is stopped is caught
 * up with in order, its memory given back afterwards.
 */
#include "screen_view.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using e2e::CalculatorTest;

class LimitsTest : public CalculatorTest {
protected:
    // Waits until the calculator's stderr holds the text.
    testing::AssertionResult AwaitStderr(const std::string &text)
    {
        const double until = xh::Now() + e2e::START_TIMEOUT_S;
        while (xh::Now() < until) {
            if (xh::ChildStderr(run.child).find(text) != std::string::npos) return testing::AssertionSuccess();
            xh::SleepMs(10);
        }
        return testing::AssertionFailure() << "stderr never said " << text << "; it holds: "
                                           << xh::ChildStderr(run.child);
    }

#ifndef CALC_SANITIZED
    // A run under an address-space limit of that many kilobytes: a sum, a
    // copy and Escape, or an end before; it works (counted in worked) or
    // ends with status 1 and one line of its own, never by a signal, an
    // uncaught exception or a message of a library's.
    void RunUnderLimit(int kilobytes, int *worked)
    {
        xh::LaunchOptions launch;
        launch.argv = {"/bin/sh", "-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\"",
                       CALC_CALCULATOR_PATH};
        launch.display = server.name;
        launch.extraEnv = {e2e::CHILD_LSAN_OPTIONS};
        xh::KillChild(&run.child);
        run = e2e::CalculatorRun{};
        ASSERT_TRUE(xh::Launch(launch, &run.child)) << xh::LastError();
        // A window, or an end before one.
        xh::XWindow window = 0;
        const double until = xh::Now() + e2e::START_TIMEOUT_S;
        while (window == 0 && xh::IsRunning(&run.child) && xh::Now() < until) {
            window = xh::FindWindowNow(server.display, "Calculator");
            if (window == 0) xh::SleepMs(10);
        }
        if (window != 0 && xh::FocusWindow(server.display, window)) {
            xh::SleepMs(50);
            xh::TypeText(server.display, "12*3");
            xh::TapKey(server.display, XK_Return);
            xh::Click(server.display, window, screen::WIDTH / 2, screen::RESULT_TOP + screen::LINE_HEIGHT / 2);
            xh::TapKey(server.display, XK_Escape);
        }
        xh::ExitStatus status;
        ASSERT_TRUE(e2e::AwaitExit(&run, &status)) << kilobytes << " kB";
        const std::string errors = xh::ChildStderr(run.child);
        const std::vector<std::string> lines = xh::SplitLines(errors);
        ASSERT_TRUE(status.exited) << kilobytes << " kB: ended by signal " << status.signal << "; " << errors;
        std::printf("%d kB: status %d%s%s", kilobytes, status.code, errors.empty() ? "\n" : ", ",
                    lines.empty() ? "" : (lines[0] + "\n").c_str());
        if (status.code == 127 && errors.find("error while loading shared libraries") != std::string::npos) {
            return;  // the dynamic loader's refusal, before any of the program runs
        }
        if (status.code == 0) {
            ++*worked;
            EXPECT_EQ(errors, "") << kilobytes << " kB";
            return;
        }
        EXPECT_EQ(status.code, 1) << kilobytes << " kB: " << errors;
        ASSERT_EQ(lines.size(), 1u) << kilobytes << " kB: " << errors;
        EXPECT_EQ(lines[0].rfind("Calculator: ", 0), 0u) << kilobytes << " kB: " << errors;
    }

    long StatusKilobytes(const char *field)
    {
        const std::string own = xh::ReadTextFile("/proc/" + std::to_string(run.child.pid) + "/status");
        const size_t at = own.find(field);
        return at == std::string::npos ? 0 : std::atol(own.c_str() + at + std::strlen(field));
    }
#endif

    xh::Image ResultOf(const std::string &typed)
    {
        xh::Image line;
        EXPECT_TRUE(screen::ResultLineOf(server, run, typed, &line)) << "typing " << typed;
        return line;
    }
};

// Each size is past what a canvas holds (more than 2 GiB of pixels): the
// calculator says so once, keeps running and takes keys meanwhile, and
// draws again at a size that fits.
TEST_F(LimitsTest, AWindowTooLargeForACanvasIsToldAndTheCalculatorGoesOn)
{
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    ASSERT_TRUE(screen::ParkMouse(server, run));
    const xh::Image eight = ResultOf("8");
    const struct {
        int width, height;
    } sizes[] = {{23171, 23171}, {32767, 32767}, {32767, 16385}};
    for (const auto &size : sizes) {
        const std::string told =
            "Calculator: not enough memory for a window of " + std::to_string(size.width) + " x " +
            std::to_string(size.height) + " pixels\n";
        ASSERT_TRUE(screen::ClearAll(server, run));
        ASSERT_TRUE(xh::ResizeWindow(server.display, run.window, size.width, size.height, e2e::START_TIMEOUT_S))
            << xh::LastError();
        ASSERT_TRUE(AwaitStderr(told));
        ASSERT_TRUE(xh::TypeText(server.display, "7+1"));
        xh::SleepMs(100);
        ASSERT_TRUE(xh::IsRunning(&run.child)) << xh::ChildStderr(run.child);
        ASSERT_TRUE(xh::ResizeWindow(server.display, run.window, screen::WIDTH, screen::HEIGHT, e2e::START_TIMEOUT_S))
            << xh::LastError();
        xh::Image line;
        ASSERT_TRUE(screen::EvaluateAndReadResult(server, run, &line)) << size.width << " x " << size.height;
        EXPECT_TRUE(line == eight) << "7+1 typed at " << size.width << " x " << size.height;
        const std::string errors = xh::ChildStderr(run.child);
        EXPECT_EQ(errors.find(told), errors.rfind(told)) << "told once: " << errors;
    }
    ASSERT_TRUE(xh::TapKey(server.display, XK_Escape));
    xh::ExitStatus status;
    ASSERT_TRUE(e2e::AwaitExit(&run, &status));
    EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
    EXPECT_EQ(status.code, 0);
}

#ifndef CALC_SANITIZED
// Under address-space limits from three quarters of what a run takes
// (where the program cannot even be loaded) to half as much again, each run
// either does its work (a sum, a copy, Escape, status 0) or ends with status
// 1 and one line of its own; never by a signal, an uncaught exception or a
// message of a library's.
TEST_F(LimitsTest, UnderAMemoryLimitTheRunWorksOrEndsWithItsOneLine)
{
    // The address space a run takes on this system, its libraries' included.
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    ASSERT_TRUE(xh::TypeText(server.display, "12*3"));
    xh::SleepMs(100);
    const long peak = StatusKilobytes("VmPeak:");
    ASSERT_GT(peak, 0);
    int worked = 0;
    const int lowest = static_cast<int>(peak * 3 / 4), highest = static_cast<int>(peak * 3 / 2);
    for (int kilobytes = lowest; kilobytes <= highest; kilobytes += (highest - lowest) / 64) {
        RunUnderLimit(kilobytes, &worked);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(worked, 0) << "no limit of the range let the calculator run";
}

// The first key that can type opens the input method, and Xlib's locale
// code there uses a copy it failed to make. Limits in small steps from the
// address space a run has while it waits for that key to what it holds once
// the key is typed (the input method's tables): each run ends with its one
// line or works, never by a signal.
TEST_F(LimitsTest, UnderALimitTheFirstKeyReachesTheRunEndsWithItsOneLineOrWorks)
{
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    const long waiting = StatusKilobytes("VmSize:");
    ASSERT_TRUE(xh::TypeText(server.display, "1"));
    xh::SleepMs(100);
    const long typed = StatusKilobytes("VmSize:");
    ASSERT_GT(waiting, 0);
    ASSERT_GT(typed, waiting) << "the first key took no address space";
    int worked = 0;
    for (long kilobytes = waiting; kilobytes <= typed; kilobytes += 8) {
        RunUnderLimit(static_cast<int>(kilobytes), &worked);
        if (HasFatalFailure()) return;
    }
}
#endif

// 200,000 key events (100,000 keystrokes) while the calculator is stopped:
// once it runs again it takes them all, in order, and its memory comes back
// to within a few megabytes of where it was.
TEST_F(LimitsTest, AFloodWhileStoppedIsCaughtUpWithAndItsMemoryGivenBack)
{
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    ASSERT_TRUE(screen::ParkMouse(server, run));
    const xh::Image expected = ResultOf("7");
    // The expression line's glyphs of "7" alone, told apart from a "1" alone.
    const auto glyphsOf = [&](const char *typed, std::vector<screen::ColumnRun> *runs) {
        ASSERT_TRUE(screen::ClearAll(server, run));
        ASSERT_TRUE(xh::TypeText(server.display, typed));
        xh::Image shown;
        ASSERT_TRUE(screen::AwaitFrame(
            server, run, [](const xh::Image &image) { return screen::GlyphRuns(image).size() == 1; }, &shown,
            "one glyph"));
        *runs = screen::GlyphRuns(shown);
    };
    std::vector<screen::ColumnRun> sevenGlyphs, oneGlyphs;
    glyphsOf("7", &sevenGlyphs);
    glyphsOf("1", &oneGlyphs);
    ASSERT_FALSE(sevenGlyphs[0].first == oneGlyphs[0].first && sevenGlyphs[0].last == oneGlyphs[0].last);
    ASSERT_TRUE(screen::ClearAll(server, run));
    long before = 0;
    ASSERT_TRUE(xh::ResidentKilobytes(run.child.pid, &before));

    ASSERT_EQ(kill(run.child.pid, SIGSTOP), 0);
    Display *display = server.display;
    const KeyCode one = XKeysymToKeycode(display, XK_1);
    const KeyCode backspace = XKeysymToKeycode(display, XK_BackSpace);
    const KeyCode seven = XKeysymToKeycode(display, XK_7);
    // "1" typed and deleted again, 50,000 times over: nothing is left of it
    // unless one of them is lost or comes out of order.
    for (int i = 0; i < 50000; ++i) {
        XTestFakeKeyEvent(display, one, True, CurrentTime);
        XTestFakeKeyEvent(display, one, False, CurrentTime);
        XTestFakeKeyEvent(display, backspace, True, CurrentTime);
        XTestFakeKeyEvent(display, backspace, False, CurrentTime);
        if (i % 1000 == 0) XFlush(display);
    }
    XTestFakeKeyEvent(display, seven, True, CurrentTime);
    XTestFakeKeyEvent(display, seven, False, CurrentTime);
    XSync(display, False);
    ASSERT_EQ(kill(run.child.pid, SIGCONT), 0);

    // Caught up: the 7 alone is shown, and Enter evaluates it.
    const double until = xh::Now() + 120;
    xh::Image frame;
    bool caughtUp = false;
    while (!caughtUp && xh::Now() < until) {
        xh::SleepMs(200);
        ASSERT_TRUE(xh::GrabWindow(display, run.window, &frame)) << xh::LastError();
        const std::vector<screen::ColumnRun> runs = screen::GlyphRuns(frame);
        caughtUp = runs.size() == 1 && runs[0].first == sevenGlyphs[0].first && runs[0].last == sevenGlyphs[0].last;
    }
    ASSERT_TRUE(caughtUp) << "the flood was not caught up with";
    xh::Image line;
    ASSERT_TRUE(screen::EvaluateAndReadResult(server, run, &line));
    EXPECT_TRUE(line == expected) << "what is left of the flood is not 7";
    long after = 0;
    ASSERT_TRUE(xh::ResidentKilobytes(run.child.pid, &after));
    const std::string status = xh::ReadTextFile("/proc/" + std::to_string(run.child.pid) + "/status");
    const size_t peak = status.find("VmHWM:");
    std::printf("resident memory: %ld kB before the flood, %ld kB after catching up (%s)\n", before, after,
                peak == std::string::npos ? "peak unknown" : status.substr(peak, status.find('\n', peak) - peak).c_str());
    EXPECT_LT(after, before + 8 * 1024) << "kB resident after catching up";
}

}  // namespace
