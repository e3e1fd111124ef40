// The idle hint: the frame wait sleeps past frames that would only repeat the
// picture, and every frame drawn is the one drawn without the hint at that time.
#include "shell/frame_loop.h"
#include "shell/idle_hint.h"
#include "support/recorded_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A picture put on the screen and when its frame began.
struct Shown {
    double at;
    DrawList list;
};

struct LoopRun {
    std::vector<Shown> changes;
    std::vector<double> frameStarts;
    int waits = 0;
};

// The calculator under a running clock for `seconds`, with the events the
// schedule function adds, given the hint or not.
LoopRun RunFor(double seconds, bool hinted, void (*schedule)())
{
    CalculatorState state;
    StartRecordedCalculator(&state);
    InitWindow(state.screenWidth, state.screenHeight, "Calculator");
    SetTargetFPS(60);
    RecordRunClock(true);
    schedule();
    IdleWatch idle{};
    LoopRun run;
    int presents = 0;
    while (GetTime() < seconds) {
        RunFrame(&state, hinted ? &idle : nullptr);
        if (RecordPresentCount() != presents) {
            presents = RecordPresentCount();
            run.changes.push_back(Shown{RecordFrameStartTimes().back(), RecordPresentedDrawList()});
        }
    }
    run.frameStarts = RecordFrameStartTimes();
    run.waits = RecordWaitCount();
    return run;
}

void NothingHappens() {}

// A digit typed, the pointer onto a key of the keypad, an expose, and a
// resize, between blinks and on them.
void SomeInput()
{
    RecordScheduleChar(0.8, '7');
    RecordScheduleMouse(1.23, 250.0f, 600.0f);
    RecordScheduleRepaint(1.9);
    RecordScheduleMouse(2.0, 40.0f, 700.0f);
    RecordScheduleWindowSize(2.5, 520, 780);
}

TEST(IdleHint, EveryPictureShownIsTheOneShownWithoutItAtTheSameTime)
{
    for (void (*schedule)() : {NothingHappens, SomeInput}) {
        const LoopRun plain = RunFor(3.0, false, schedule);
        const LoopRun hinted = RunFor(3.0, true, schedule);
        ASSERT_EQ(hinted.changes.size(), plain.changes.size());
        for (size_t i = 0; i < plain.changes.size(); ++i) {
            EXPECT_NEAR(hinted.changes[i].at, plain.changes[i].at, 1e-9) << "change " << i;
            EXPECT_TRUE(DrawListsEqual(hinted.changes[i].list, plain.changes[i].list)) << "change " << i;
        }
        // Every hinted frame is one of the plain ones, and far fewer are drawn.
        for (double at : hinted.frameStarts) {
            const bool found = std::any_of(plain.frameStarts.begin(), plain.frameStarts.end(),
                                           [at](double t) { return std::abs(t - at) < 1e-9; });
            EXPECT_TRUE(found) << "a hinted frame at " << at;
        }
        EXPECT_LT(hinted.frameStarts.size() * 4, plain.frameStarts.size());
    }
}

// The caret blinks twice a second: idle, the frames come for that alone.
TEST(IdleHint, AnIdleWindowDrawsTheBlinksOnly)
{
    const LoopRun plain = RunFor(10.0, false, NothingHappens);
    const LoopRun hinted = RunFor(10.0, true, NothingHappens);
    EXPECT_EQ(plain.frameStarts.size(), 600u);
    EXPECT_GE(hinted.frameStarts.size(), 20u);
    EXPECT_LE(hinted.frameStarts.size(), 24u);
    EXPECT_LE(hinted.waits, 24);
    RecordProperty("plain_frames", static_cast<int>(plain.frameStarts.size()));
    RecordProperty("plain_waits", plain.waits);
    RecordProperty("hinted_frames", static_cast<int>(hinted.frameStarts.size()));
    RecordProperty("hinted_waits", hinted.waits);
    std::printf("per 10 s idle: %zu frames, %d waits without the hint; %zu frames, %d waits with it\n",
                plain.frameStarts.size(), plain.waits, hinted.frameStarts.size(), hinted.waits);
}

// A hint comes only for a state that stands as the frame before left it, and
// never runs past the caret's next change of phase.
TEST(IdleHint, AStandingStateIsHintedUpToTheNextBlink)
{
    CalculatorState state;
    InitCalculator(&state);
    state.lastEditTime = 2.0;
    IdleWatch watch{};
    EXPECT_EQ(IdleUntil(&watch, state, 2.1), 0.0);  // nothing to compare with yet
    EXPECT_EQ(IdleUntil(&watch, state, 2.1), 2.5);
    EXPECT_EQ(IdleUntil(&watch, state, 2.7), 3.0);
    state.scrollOffset += 1;
    EXPECT_EQ(IdleUntil(&watch, state, 2.7), 0.0);
    EXPECT_GT(IdleUntil(&watch, state, 2.7), 0.0);
}

}  // namespace
