/*
 * Calculator runs for the end-to-end scenarios: one private Xvfb per test
 * program, and the steps every scenario starts and ends with (launch the real
 * calculator, find and focus its window, wait for its first frame; end it and
 * collect its exit status and output).
 */
#ifndef CALC_TESTS_E2E_CALCULATOR_RUN_H
#define CALC_TESTS_E2E_CALCULATOR_RUN_H

#include "xharness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

// The theme background at start.
constexpr xh::Rgb START_BACKGROUND{0, 16, 90};
constexpr double START_TIMEOUT_S = 10;  // generous: CI machines may be slow
constexpr double EXIT_TIMEOUT_S = 10;

// In a sanitizer build, LeakSanitizer would turn the exit status into 1 for
// the few bytes that the X libraries keep at exit from the modules they load
// at run time, such as the input method's (they are unloaded by then, so
// they cannot be suppressed by name). Our own code's leaks are the unit tests' concern; every other
// sanitizer report still fails a scenario through its stderr and status.
constexpr const char *CHILD_LSAN_OPTIONS = "LSAN_OPTIONS=detect_leaks=0";

struct CalculatorRun {
    xh::ChildProcess child;
    xh::XWindow window = 0;
    xh::Image firstFrame;  // the first image that showed the background
};

// The display panel is the cleared background along its top row and its
// left column whatever it shows (its text keeps to the margins), so these
// pixels tell that a frame has been drawn, now and once the panels exist.
inline bool ShowsBackground(const xh::Image &image, xh::Rgb background)
{
    int panelHeight = static_cast<int>(0.3f * static_cast<float>(image.height));
    return image.width > 0 && panelHeight > 0 && xh::RegionIs(image, 0, 0, image.width, 1, background) &&
           xh::RegionIs(image, 0, 0, 1, panelHeight, background);
}

// Launches the calculator on the server without waiting for its window.
inline testing::AssertionResult LaunchCalculator(const xh::XServer &server, CalculatorRun *run,
                                                 const std::vector<std::string> &arguments = {},
                                                 const std::string &cwd = "")
{
    xh::LaunchSpec launch;
    launch.argv.push_back(CALC_CALCULATOR_PATH);
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    launch.display = server.name;
    launch.cwd = cwd;
    launch.extraEnv = {CHILD_LSAN_OPTIONS};
    if (!xh::Launch(launch, &run->child)) return testing::AssertionFailure() << xh::LastError();
    return testing::AssertionSuccess();
}

// Launches the calculator and waits until its window is viewable.
inline testing::AssertionResult FindCalculatorWindow(const xh::XServer &server, CalculatorRun *run,
                                                     const std::vector<std::string> &arguments = {},
                                                     const std::string &cwd = "")
{
    testing::AssertionResult launched = LaunchCalculator(server, run, arguments, cwd);
    if (!launched) return launched;
    if (!xh::FindWindowByTitle(server.display, "Calculator", START_TIMEOUT_S, &run->window)) {
        return testing::AssertionFailure() << xh::LastError() << "; stderr: " << xh::ChildStderr(run->child);
    }
    return testing::AssertionSuccess();
}

// Launches the calculator and waits until its window is viewable, focused
// and shows its first frame.
inline testing::AssertionResult OpenCalculator(const xh::XServer &server, CalculatorRun *run,
                                               const std::vector<std::string> &arguments = {},
                                               const std::string &cwd = "")
{
    testing::AssertionResult found = FindCalculatorWindow(server, run, arguments, cwd);
    if (!found) return found;
    if (!xh::FocusWindow(server.display, run->window)) return testing::AssertionFailure() << xh::LastError();
    auto drawn = [](const xh::Image &image) { return ShowsBackground(image, START_BACKGROUND); };
    if (!xh::WaitForPixels(server.display, run->window, drawn, START_TIMEOUT_S, &run->firstFrame)) {
        xh::Rgb corner = xh::PixelAt(run->firstFrame, 0, 0);
        return testing::AssertionFailure() << xh::LastError() << "; pixel (0,0) is " << int(corner.r) << ","
                                           << int(corner.g) << "," << int(corner.b);
    }
    return testing::AssertionSuccess();
}

// Waits for the calculator to end; it is killed if it does not.
inline testing::AssertionResult AwaitExit(CalculatorRun *run, xh::ExitStatus *status)
{
    if (!xh::WaitForExit(&run->child, EXIT_TIMEOUT_S, status)) {
        xh::KillChild(&run->child);
        return testing::AssertionFailure() << xh::LastError();
    }
    return testing::AssertionSuccess();
}

// Each test of a suite derived from this gets the suite's Xvfb and a run
// that is killed at the end of the test, whatever happened in it.
class CalculatorTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!xh::StartXServer(&server)) startError = xh::LastError();
    }
    static void TearDownTestSuite()
    {
        xh::StopXServer(&server);
    }
    void SetUp() override
    {
        ASSERT_NE(server.display, nullptr) << "no Xvfb: " << startError;
    }
    void TearDown() override
    {
        xh::KillChild(&run.child);
    }

    static inline xh::XServer server;
    static inline std::string startError;
    CalculatorRun run;
};

}  // namespace e2e

#endif
