/*
 * Calculator runs under the headless Wayland rig (wharness.h): one private
 * sway per test program, the calculator launched as a Wayland client (no
 * DISPLAY, so it cannot fall back to X11), its window found by app id and
 * its first frame awaited.
 */
#ifndef CALC_TESTS_E2E_WAYLAND_RUN_H
#define CALC_TESTS_E2E_WAYLAND_RUN_H

#include "calculator_run.h"
#include "wharness.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

namespace e2e {

constexpr const char *APP_ID = "io.github.exactcalc.Calculator";

struct WaylandRun {
    xh::ChildProcess child;
    wh::WindowInfo window;
};

inline bool ShowsStartBackground(const RgbImage &image)
{
    return ShowsBackground(image, START_BACKGROUND);
}

inline testing::AssertionResult LaunchOnWayland(const wh::WaylandServer &server, xh::ChildProcess *child,
                                                const std::vector<std::string> &extraEnv = {},
                                                const std::string &program = CALC_CALCULATOR_PATH)
{
    xh::LaunchOptions launch;
    launch.argv = {program};
    // The case's own entries replace the rig's of the same name.
    launch.extraEnv = extraEnv;
    for (const std::string &entry : wh::ClientEnvironment(server)) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool given = false;
        for (const std::string &own : extraEnv) given = given || own.rfind(name, 0) == 0;
        if (!given) launch.extraEnv.push_back(entry);
    }
    launch.extraEnv.push_back(CHILD_LSAN_OPTIONS);
    launch.removeEnv = {"CALC_BACKEND"};
    if (!xh::Launch(launch, child)) return testing::AssertionFailure() << xh::LastError();
    return testing::AssertionSuccess();
}

// The window's pixels now, in its box on the output (at grim's scale, or
// at `scale` times the logical box).
inline bool ReadWindow(const wh::WaylandServer &server, const wh::WindowInfo &window, RgbImage *image,
                       double scale = 0)
{
    return wh::ReadPixels(server, window.x, window.y, window.width, window.height, image, scale);
}

// Waits until the window's pixels pass the test; the last read in *last.
template <typename Test>
bool AwaitWindowPixels(const wh::WaylandServer &server, const wh::WindowInfo &window, Test test, double timeoutSeconds,
                       RgbImage *last, double scale = 0)
{
    const double deadline = xh::Now() + timeoutSeconds;
    do {
        if (ReadWindow(server, window, last, scale) && test(*last)) return true;
        xh::SleepMs(20);
    } while (xh::Now() < deadline);
    return false;
}

// Launches the calculator and waits for its window and its first frame.
inline testing::AssertionResult OpenOnWayland(const wh::WaylandServer &server, WaylandRun *run,
                                              const std::vector<std::string> &extraEnv = {})
{
    testing::AssertionResult launched = LaunchOnWayland(server, &run->child, extraEnv);
    if (!launched) return launched;
    if (!wh::WaitForWindow(server, APP_ID, START_TIMEOUT_S, &run->window)) {
        return testing::AssertionFailure() << wh::LastError() << "; stderr: " << xh::ChildStderr(run->child);
    }
    RgbImage last;
    if (!AwaitWindowPixels(server, run->window, ShowsStartBackground, START_TIMEOUT_S, &last)) {
        return testing::AssertionFailure() << "the window at " << run->window.x << "," << run->window.y << " ("
                                           << run->window.width << " x " << run->window.height
                                           << ") never showed its first frame; the last read: " << last.width << " x "
                                           << last.height << "; " << wh::LastError();
    }
    return testing::AssertionSuccess();
}

// Resizes the window through the compositor, its top-left corner at the
// output's, and waits until it has the size.
inline testing::AssertionResult ResizeOnWayland(const wh::WaylandServer &server, WaylandRun *run, int width,
                                                int height)
{
    const std::string command = std::string("[app_id=\"") + APP_ID + "\"] resize set width " + std::to_string(width) +
                                " px height " + std::to_string(height) +
                                " px, move position 0 0";  // sway keeps a floating window's centre
    if (!wh::Sway(server, command)) return testing::AssertionFailure() << wh::LastError();
    const double deadline = xh::Now() + START_TIMEOUT_S;
    while (wh::FindWindow(server, APP_ID, &run->window) &&
           (run->window.width != width || run->window.height != height)) {
        if (xh::Now() > deadline) {
            return testing::AssertionFailure() << "the window is " << run->window.width << " x " << run->window.height
                                               << ", not " << width << " x " << height;
        }
        xh::SleepMs(20);
    }
    return testing::AssertionSuccess();
}

// Ends the run and waits until its window has left the compositor's tree,
// so that the next run's window is the only one.
inline void EndWaylandRun(const wh::WaylandServer &server, WaylandRun *run)
{
    xh::KillChild(&run->child);
    wh::WindowInfo gone;
    const double deadline = xh::Now() + EXIT_TIMEOUT_S;
    while (server.input != nullptr && wh::FindWindow(server, APP_ID, &gone) && xh::Now() < deadline) xh::SleepMs(10);
}

// An output with room for the 500 x 800 window at 1.5 and at 2 in whole
// logical pixels at both (grim takes the output's scale from its logical
// size, so a size cut to whole pixels would resample its shot).
inline wh::CompositorOptions FractionalScaleRoom()
{
    wh::CompositorOptions options;
    options.width = 2040;
    options.height = 1656;
    return options;
}

// A suite with one compositor for all its tests; each test's calculator is
// killed at its end, whatever happened in it.
class WaylandTest {
protected:
    static void StartRig(const wh::CompositorOptions &options)
    {
        if (!wh::StartCompositor(&server, options)) startError = wh::LastError();
    }
    static void StopRig()
    {
        wh::StopCompositor(&server);
    }
    static inline wh::WaylandServer server;
    static inline std::string startError;
};

}  // namespace e2e

#endif
