// The frame loop: start-up order, the slots of a frame, quitting and shutdown.
#include "shell/frame_loop.h"
#include "support/recorded_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int IndexOf(const std::vector<std::string> &calls, const std::string &name)
{
    auto it = std::find(calls.begin(), calls.end(), name);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

TEST(FrameLoop, StartsUpInOrderAndEndsOnClose)
{
    RecordReset();
    RecordRequestClose();  // read in the first frame's poll: exactly one frame runs

    EXPECT_EQ(RunCalculator(), 0);

    const std::vector<std::string> &calls = RecordCallLog();
    const int flags = IndexOf(calls, "SetConfigFlags");
    const int init = IndexOf(calls, "InitWindow");
    const int minSize = IndexOf(calls, "SetWindowMinSize");
    const int fps = IndexOf(calls, "SetTargetFPS");
    const int firstPoll = IndexOf(calls, "WindowShouldClose");
    ASSERT_GE(flags, 0);
    EXPECT_LT(flags, init);
    EXPECT_LT(init, minSize);
    EXPECT_LT(minSize, fps);
    EXPECT_LT(fps, firstPoll);
    EXPECT_EQ(calls.back(), "CloseWindow");

    EXPECT_EQ(RecordConfigFlags(), static_cast<unsigned int>(FLAG_WINDOW_RESIZABLE));
    EXPECT_EQ(RecordWindowTitle(), "Calculator");
    EXPECT_EQ(RecordMinWidth(), 100);
    EXPECT_EQ(RecordMinHeight(), 160);
    EXPECT_EQ(RecordTargetFps(), 60);
    EXPECT_EQ(RecordFrameCount(), 1);  // the quit frame is still completed
    EXPECT_FALSE(RecordWindowOpen());
}

TEST(FrameLoop, OpensTheWindowAtTheStartSize)
{
    RecordReset();
    RecordSetWindowSize(1, 1);  // InitWindow sets the size it is given
    RecordRequestClose();
    RunCalculator();
    RecordClearCallLog();
    EXPECT_EQ(GetScreenWidth(), 500);
    EXPECT_EQ(GetScreenHeight(), 800);
}

TEST(FrameLoop, EscapeEndsTheLoop)
{
    RecordReset();
    RecordQueueKey(KEY_ESCAPE);
    EXPECT_EQ(RunCalculator(), 0);
    EXPECT_EQ(RecordFrameCount(), 1);
}

// One line on stderr and status 1: the window's reason where it gave one.
TEST(FrameLoop, WithoutAWindowNoFrameRuns)
{
    struct Case {
        const char *reason;  // nullptr: no display, nothing more known
        const char *said;
    };
    const Case cases[] = {
        {nullptr, "Calculator: cannot open a window (is a display available?)\n"},
#ifdef CALC_LAYER_EXTENSIONS
        {"no usable visual on this display", "Calculator: no usable visual on this display\n"},
#else
        // raylib gives no reason.
        {"no usable visual on this display", "Calculator: cannot open a window (is a display available?)\n"},
#endif
    };
    for (const Case &c : cases) {
        RecordReset();
        if (c.reason != nullptr) {
            RecordFailWindowOpen(c.reason);
        } else {
            RecordSetWindowCanOpen(false);
        }
        testing::internal::CaptureStderr();
        const int status = RunCalculator();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, c.said);
        EXPECT_EQ(RecordFrameCount(), 0);
        EXPECT_EQ(IndexOf(RecordCallLog(), "BeginDrawing"), -1);
    }
}

// A failure the window meets while running is told once (where the window
// layer tells it, as ours does), and the frames go on.
TEST(FrameLoop, AProblemDuringTheRunIsToldOnceAndTheRunGoesOn)
{
    RecordReset();
    RecordRunClock(true);
    RecordScheduleWindowProblem(0.1, "cannot draw at 4000 x 3000 (out of memory); kept 500 x 800");
    RecordScheduleKey(0.5, KEY_ESCAPE);
    testing::internal::CaptureStderr();
    const int status = RunCalculator();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
#ifdef CALC_LAYER_EXTENSIONS
    EXPECT_EQ(err, "Calculator: cannot draw at 4000 x 3000 (out of memory); kept 500 x 800\n");
#else
    EXPECT_EQ(err, "");
#endif
    EXPECT_GT(RecordFrameStartTimes().back(), 0.49);
}

#ifdef CALC_LAYER_EXTENSIONS
// The display gone (its server ended, or our connection to it broke): the
// frame loop ends at the next frame, the window is closed, and the run
// fails with the shell's one line. Only our layer tells the shell of it.
TEST(FrameLoop, TheDisplayGoneEndsTheRunWithOneLineAndStatus1)
{
    RecordReset();
    RecordRunClock(true);
    RecordScheduleWindowLost(0.5);
    RecordScheduleKey(3.0, KEY_ESCAPE);  // never reached
    testing::internal::CaptureStderr();
    const int status = RunCalculator();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "Calculator: the connection to the display was lost\n");
    ASSERT_FALSE(RecordFrameStartTimes().empty());
    EXPECT_LT(RecordFrameStartTimes().back(), 1.0);
    EXPECT_EQ(RecordCallLog().back(), "CloseWindow");
    EXPECT_FALSE(RecordWindowOpen());
}
#endif

// A keystroke as a keyboard gives it: the key's press, then its character.
void ScheduleKeystroke(double at, int key, char typed)
{
    RecordScheduleKey(at, key);
    RecordScheduleChar(at, typed);
}

// Keystrokes that all came while the program could not run: "1", Enter,
// Backspace, "ans+1", then Enter 999 times, more than a frame's queue holds.
// Each press evaluates again, so the result counts them.
TEST(FrameLoop, EveryEnterPressedWhileStoppedCounts)
{
    RecordReset();
    RecordRunClock(true);
    const double at = 0.1;
    // raylib's codes are ASCII for letters and digits.
    ScheduleKeystroke(at, '1', '1');
    RecordScheduleKey(at, KEY_ENTER);
    RecordScheduleKey(at, KEY_BACKSPACE);
    ScheduleKeystroke(at, 'A', 'a');
    ScheduleKeystroke(at, 'N', 'n');
    ScheduleKeystroke(at, 'S', 's');
    RecordScheduleKey(at, KEY_LEFT_SHIFT);
    ScheduleKeystroke(at, '=', '+');
    ScheduleKeystroke(at, '1', '1');
    for (int i = 0; i < 999; ++i) RecordScheduleKey(at, KEY_ENTER);
    RecordScheduleKey(2.0, KEY_ESCAPE);
    EXPECT_EQ(RunCalculator(), 0);
    std::vector<std::string> texts;
    for (const DrawCall &call : DrawsOfKind(DRAW_TEXT)) texts.push_back(call.text);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "ans+1");
    EXPECT_EQ(texts[1], "1000");
}

TEST(FrameLoop, PollReadsQuitSizeAndMouseInOrder)
{
    CalculatorState state;
    StartRecordedCalculator(&state);
    RecordSetWindowSize(640, 480);
    RecordSetMouse(12.5f, 99.0f);
    RecordRequestClose();
    RecordClearCallLog();

    PollWindowState(&state);

    const std::vector<std::string> expected = {"WindowShouldClose", "GetScreenWidth", "GetScreenHeight",
                                               "GetMousePosition"};
    EXPECT_EQ(RecordCallLog(), expected);
    EXPECT_TRUE(state.shouldQuit);
    EXPECT_EQ(state.screenWidth, 640);
    EXPECT_EQ(state.screenHeight, 480);
    EXPECT_EQ(state.mouse.x, 12.5f);
    EXPECT_EQ(state.mouse.y, 99.0f);
}

TEST(FrameLoop, AFrameClearsToTheThemeBackgroundBetweenBeginAndEnd)
{
    CalculatorState state;
    StartRecordedCalculator(&state);
    state.backgroundColor = Color{1, 2, 3, 255};
    RecordClearCallLog();

    RunFrame(&state);

    const std::vector<std::string> &calls = RecordCallLog();
    const int begin = IndexOf(calls, "BeginDrawing");
    EXPECT_LT(IndexOf(calls, "GetMousePosition"), begin);
    EXPECT_EQ(IndexOf(calls, "ClearBackground"), begin + 1);
    EXPECT_EQ(calls.back(), "EndDrawing");
    ASSERT_FALSE(RecordFrameDraws().empty());
    EXPECT_EQ(RecordFrameDraws().front().kind, DRAW_CLEAR);
    EXPECT_TRUE(SameColor(RecordFrameDraws().front().color, Color{1, 2, 3, 255}));
    EXPECT_EQ(RecordFrameCount(), 1);
}

// A resize is read at the start of the next frame.
TEST(FrameLoop, ResizeIsReadInTheNextFrame)
{
    CalculatorState state;
    StartRecordedCalculator(&state);
    RunFrame(&state);
    RecordSetWindowSize(300, 200);
    EXPECT_EQ(state.screenWidth, 500);
    RunFrame(&state);
    EXPECT_EQ(state.screenWidth, 300);
    EXPECT_EQ(state.screenHeight, 200);
}

}  // namespace
