/*
 * Golden screens on the real calculator: a private Xvfb large enough for the
 * largest row, a fresh calculator per row, and each row's steps sent through
 * XTest; shared by the end-to-end golden test and the program that records
 * the goldens.
 */
#ifndef CALC_TESTS_E2E_GOLDEN_REPLAY_H
#define CALC_TESTS_E2E_GOLDEN_REPLAY_H

#include "calculator_run.h"
#include "golden_screens.h"
#include "png_file.h"
#include "rgb_image.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace golden {

// Room for a 1920 x 1080 and a 1000 x 1600 window at the screen's top-left corner.
inline xh::XServerOptions ServerOptions()
{
    xh::XServerOptions options;
    options.width = 2048;
    options.height = 1664;
    return options;
}

// Time for a step's frame to take it, so that each step lands in a frame
// of its own as it does in the headless replay.
constexpr int STEP_PAUSE_MS = 30;

inline xh::KeySymbol KeySymbolOf(GoldenKey key)
{
    switch (key) {
    case GOLDEN_KEY_ENTER: return XK_Return;
    case GOLDEN_KEY_TAB: return XK_Tab;
    case GOLDEN_KEY_F1: return XK_F1;
    case GOLDEN_KEY_LEFT: return XK_Left;
    case GOLDEN_KEY_BACKSPACE: return XK_BackSpace;
    case GOLDEN_KEY_NONE: break;
    }
    return 0;
}

inline bool SendStep(const xh::XServer &server, const e2e::CalculatorRun &run, const GoldenStep &step)
{
    switch (step.kind) {
    case GOLDEN_TYPE: return xh::TypeText(server.display, step.text);
    case GOLDEN_KEY: return xh::TapKey(server.display, KeySymbolOf(step.key));
    case GOLDEN_MOVE: return xh::MoveMouse(server.display, run.window, step.x, step.y);
    case GOLDEN_PRESS: return xh::PressButton(server.display, 1);
    case GOLDEN_RELEASE: return xh::ReleaseButton(server.display, 1);
    case GOLDEN_RESIZE: return xh::ResizeWindow(server.display, run.window, step.x, step.y, e2e::START_TIMEOUT_S);
    case GOLDEN_HOLD:
        if (!xh::PressKey(server.display, KeySymbolOf(step.key))) return false;
        xh::SleepMs(step.x);
        return xh::ReleaseKey(server.display, KeySymbolOf(step.key));
    case GOLDEN_WAIT: xh::SleepMs(step.x); return true;
    }
    return false;
}

// Starts a calculator with the pointer where the recording layer has it at
// start (the window's top-left corner, which is the screen's) and the left
// button up (a row before may have ended holding it), resizes its window to
// the row's size and takes the row's steps.
inline testing::AssertionResult ReplayOnScreen(const xh::XServer &server, e2e::CalculatorRun *run,
                                               const GoldenScreen &screen)
{
    if (!xh::MoveMouseOnScreen(server.display, 0, 0) || !xh::ReleaseButton(server.display, 1)) {
        return testing::AssertionFailure() << xh::LastError();
    }
    xh::Sync(server.display);
    testing::AssertionResult opened = e2e::OpenCalculator(server, run);
    if (!opened) return opened;
    std::vector<GoldenStep> steps = screen.steps;
    if (screen.width != 500 || screen.height != 800) {
        steps.insert(steps.begin(), GoldenStep{GOLDEN_RESIZE, nullptr, GOLDEN_KEY_NONE, screen.width, screen.height});
    }
    for (const GoldenStep &step : steps) {
        if (!SendStep(server, *run, step)) return testing::AssertionFailure() << xh::LastError();
        xh::SleepMs(STEP_PAUSE_MS);
    }
    return testing::AssertionSuccess();
}

// A suite of rows on one Xvfb large enough for the largest of them; each
// test's calculator is killed at its end, whatever happened in it.
class ScreenSuite : public testing::TestWithParam<GoldenScreen> {
protected:
    static void SetUpTestSuite()
    {
        if (!xh::StartXServer(&server, ServerOptions())) startError = xh::LastError();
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
        xh::ReleaseButton(server.display, 1);
        xh::KillChild(&run.child);
    }

    // Waits until the window shows the image bit for bit: an empty text, or
    // the failure's report with the last image read left for a look. A
    // settling resize waits for a shown caret, and a phase comes once a second.
    std::string AwaitImage(const std::string &name, const RgbImage &expected)
    {
        constexpr double MATCH_TIMEOUT_S = 5;
        auto matches = [&expected](const xh::Image &image) { return image == expected; };
        xh::Image last;
        if (xh::WaitForPixels(server.display, run.window, matches, MATCH_TIMEOUT_S, &last)) return "";
        return MismatchReport(testing::TempDir(), name, last, expected) + " (the last image read)";
    }

    static inline xh::XServer server;
    static inline std::string startError;
    e2e::CalculatorRun run;
};

}  // namespace golden

#endif
