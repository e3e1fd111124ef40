/*
 * The layer's core through the recording backend: frame pacing and the early
 * wake on input, repeats, presses, the close request, the queues and which
 * part of a frame is shown. The clock runs only as far as the core waits.
 */
#include "raylib_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double FRAME = 1.0 / 60.0;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordReset();
        InitWindow(320, 200, "core");
        SetTargetFPS(60);
        RecordRunClock(true);
    }

    // One frame drawing a rectangle of the given width, and what it saw.
    struct Seen {
        std::string chars;
        std::vector<int> keys;
        bool repeatLeft = false;
        bool pressed = false;
        bool down = false;
        bool close = false;
    };
    Seen Frame(int rectangleWidth = 10)
    {
        Seen seen;
        seen.close = WindowShouldClose();
        for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) seen.chars += static_cast<char>(c);
        for (int k = GetKeyPressed(); k != 0; k = GetKeyPressed()) seen.keys.push_back(k);
        seen.repeatLeft = IsKeyPressedRepeat(KEY_LEFT);
        seen.pressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
        seen.down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
        BeginDrawing();
        ClearBackground(Color{0, 16, 90, 255});
        DrawRectangle(10, 20, rectangleWidth, 5, Color{255, 0, 0, 255});
        EndDrawing();
        return seen;
    }

    double LastFrameStart() const { return RecordFrameStartTimes().back(); }
};

TEST_F(CoreTest, FramesFollowTheSixtyHertzScheduleWhenNothingHappens)
{
    for (int i = 0; i < 5; ++i) Frame();
    const std::vector<double> &starts = RecordFrameStartTimes();
    ASSERT_EQ(starts.size(), 5u);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], FRAME, 1e-9);
}

// Input ends the wait at once; the deadlines then count from that frame.
TEST_F(CoreTest, AKeyACharacterOrAButtonStartsTheNextFrameAtOnce)
{
    struct Case {
        const char *what;
        void (*schedule)(double at);
    };
    const Case cases[] = {
        {"key", [](double at) { RecordScheduleKey(at, KEY_ENTER); }},
        {"repeat", [](double at) { RecordScheduleKey(at, KEY_LEFT, true); }},
        {"character", [](double at) { RecordScheduleChar(at, '7'); }},
        {"button down", [](double at) { RecordScheduleMouseButton(at, MOUSE_BUTTON_LEFT, true); }},
    };
    for (const Case &c : cases) {
        SetUp();
        c.schedule(0.005);
        Frame();  // begins at 0 and would wait until 1/60
        Frame();
        EXPECT_DOUBLE_EQ(LastFrameStart(), 0.005) << c.what;
        Frame();
        EXPECT_NEAR(LastFrameStart(), 0.005 + FRAME, 1e-9) << c.what;
    }
}

TEST_F(CoreTest, PointerMotionAloneWaitsForTheDeadline)
{
    for (int i = 1; i <= 3; ++i) RecordScheduleMouse(0.004 * i, 5.0f * static_cast<float>(i), 7.0f);
    Frame();
    Frame();
    EXPECT_NEAR(LastFrameStart(), FRAME, 1e-9);
    EXPECT_EQ(GetMousePosition().x, 15.0f);
}

// Two repeats that arrive between two frames show in two frames, the second
// without waiting.
TEST_F(CoreTest, EveryReceivedRepeatShowsInAFrameOfItsOwn)
{
    RecordScheduleKey(0.002, KEY_LEFT, true);
    RecordScheduleKey(0.002, KEY_LEFT, true);
    EXPECT_FALSE(Frame().repeatLeft);
    EXPECT_TRUE(Frame().repeatLeft);
    const double first = LastFrameStart();
    EXPECT_TRUE(Frame().repeatLeft);
    EXPECT_DOUBLE_EQ(LastFrameStart(), first);
    EXPECT_FALSE(Frame().repeatLeft);
}

TEST_F(CoreTest, AButtonIsPressedInOneFrameAndDownUntilReleased)
{
    RecordScheduleMouseButton(0.001, MOUSE_BUTTON_LEFT, true);
    RecordScheduleMouseButton(0.050, MOUSE_BUTTON_LEFT, false);
    Frame();
    const Seen first = Frame();
    EXPECT_TRUE(first.pressed);
    EXPECT_TRUE(first.down);
    const Seen held = Frame();
    EXPECT_FALSE(held.pressed);
    EXPECT_TRUE(held.down);
    Frame();
    Frame();
    EXPECT_FALSE(Frame().down);
}

// Press and release between two frames: pressed, and already up.
TEST_F(CoreTest, AClickBetweenTwoFramesIsStillPressed)
{
    RecordScheduleMouseButton(0.001, MOUSE_BUTTON_LEFT, true);
    RecordScheduleMouseButton(0.001, MOUSE_BUTTON_LEFT, false);
    const Seen seen = Frame();
    EXPECT_FALSE(seen.pressed);  // this frame began before the click
    const Seen next = Frame();
    EXPECT_TRUE(next.pressed);
    EXPECT_FALSE(next.down);
}

TEST_F(CoreTest, QueuesKeepFiveHundredTwelveOfEachAFrameInOrder)
{
    std::string typed;
    for (int i = 0; i < 600; ++i) {
        RecordQueueChar('0' + i % 10);
        if (i < 512) typed += static_cast<char>('0' + i % 10);
    }
    for (int i = 0; i < 3; ++i) RecordQueueKey(KEY_RIGHT);
    const Seen seen = Frame();
    EXPECT_EQ(seen.chars, typed);
    EXPECT_EQ(seen.keys, (std::vector<int>{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}));
    EXPECT_TRUE(Frame().chars.empty());
}

// Escape and the close button ask once; a frame that ignores them goes on.
TEST_F(CoreTest, ACloseRequestHoldsForTheFrameItCameIn)
{
    RecordQueueKey(KEY_ESCAPE);
    EXPECT_TRUE(Frame().close);
    EXPECT_FALSE(Frame().close);
    RecordRequestClose();
    EXPECT_TRUE(Frame().close);
    EXPECT_FALSE(Frame().close);
}

TEST_F(CoreTest, OnlyWhatChangedIsShown)
{
    Frame();
    ASSERT_EQ(RecordPresentCount(), 1);
    EXPECT_TRUE(RecordLastPresent().whole);

    Frame();  // the same draws
    EXPECT_EQ(RecordPresentCount(), 1);

    Frame(30);  // the rectangle grows from 10 to 30 pixels
    ASSERT_EQ(RecordPresentCount(), 2);
    const RecordedPresent grown = RecordLastPresent();
    EXPECT_FALSE(grown.whole);
    EXPECT_EQ(grown.region.x, 10);
    EXPECT_EQ(grown.region.y, 20);
    EXPECT_EQ(grown.region.width, 30);
    EXPECT_EQ(grown.region.height, 5);

    RecordSetWindowSize(400, 300);
    Frame(30);
    EXPECT_EQ(RecordPresentCount(), 3);
    EXPECT_TRUE(RecordLastPresent().whole);
    EXPECT_EQ(RecordLastPresent().region.width, 400);
}

}  // namespace
