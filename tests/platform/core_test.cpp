/*
 * The layer's core through the recording backend: frame pacing and the early
 * wake on input, repeats, presses, the close request, the queues and which
 * part of a frame is shown. The clock runs only as far as the core waits.
 */
#include "core.h"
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
        bool shift = false;  // Left Shift down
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
        seen.shift = IsKeyDown(KEY_LEFT_SHIFT);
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

// Input and a resize end the wait at once; the deadlines then count from
// that frame.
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
        {"resize", [](double at) { RecordScheduleWindowSize(at, 400, 300); }},
        {"close button", [](double at) { RecordScheduleClose(at); }},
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

TEST_F(CoreTest, PointerMotionOrAnExposeWaitsForTheDeadline)
{
    for (int i = 1; i <= 3; ++i) RecordScheduleMouse(0.004 * i, 5.0f * static_cast<float>(i), 7.0f);
    RecordScheduleRepaint(0.006);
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

// A frame's queue holds 512 characters; the rest and the keys that came after
// them follow in the next frame, which starts at once.
TEST_F(CoreTest, WhatAFrameQueueCannotHoldFollowsInTheNextFrame)
{
    std::string typed;
    for (int i = 0; i < 600; ++i) {
        RecordScheduleChar(0.005, '0' + i % 10);
        typed += static_cast<char>('0' + i % 10);
    }
    for (int i = 0; i < 3; ++i) RecordScheduleKey(0.005, KEY_RIGHT);
    Frame();
    const Seen full = Frame();
    EXPECT_EQ(full.chars, typed.substr(0, 512));
    EXPECT_TRUE(full.keys.empty());
    const Seen rest = Frame();
    EXPECT_DOUBLE_EQ(LastFrameStart(), 0.005);
    EXPECT_EQ(rest.chars, typed.substr(512));
    EXPECT_EQ(rest.keys, (std::vector<int>{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}));
    Frame();
    EXPECT_NEAR(LastFrameStart(), 0.005 + FRAME, 1e-9);
}

// "<257>" for a press of Enter, "<r263>" for a repeat of Left.
std::string Tag(const char *kind, int key)
{
    std::string tag = "<";
    tag += kind;
    tag += std::to_string(key);
    tag += '>';
    return tag;
}

// What the app makes of one frame's input, in the order it handles it:
// characters, key presses, repeats, then the button ("v" down, "^" up).
// *held carries the button's state from the frame before.
std::string HandledInFrame(bool *held)
{
    std::string seen;
    for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) seen += static_cast<char>(c);
    for (int k = GetKeyPressed(); k != 0; k = GetKeyPressed()) seen += Tag("", k);
    for (int key : {KEY_BACKSPACE, KEY_LEFT, KEY_RIGHT}) {
        if (IsKeyPressedRepeat(key)) seen += Tag("r", key);
    }
    const bool pressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    if (pressed) seen += "v";
    const bool down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    if ((pressed || *held) && !down) seen += "^";
    *held = down;
    BeginDrawing();
    EndDrawing();
    return seen;
}

enum Arrival { A_CHAR, A_KEY, A_REPEAT, A_DOWN, A_UP };

struct Arriving {
    Arrival kind;
    int code;
};

void ScheduleAll(double at, const std::vector<Arriving> &events)
{
    for (const Arriving &e : events) {
        switch (e.kind) {
        case A_CHAR: RecordScheduleChar(at, e.code); break;
        case A_KEY: RecordScheduleKey(at, e.code); break;
        case A_REPEAT: RecordScheduleKey(at, e.code, true); break;
        case A_DOWN: RecordScheduleMouseButton(at, MOUSE_BUTTON_LEFT, true); break;
        case A_UP: RecordScheduleMouseButton(at, MOUSE_BUTTON_LEFT, false); break;
        }
    }
}

// Events that came in one wait, one frame after another until none is left.
std::vector<std::string> FramesHandled(const std::vector<Arriving> &events)
{
    ScheduleAll(0.001, events);
    bool held = false;
    HandledInFrame(&held);  // began before they came
    std::vector<std::string> frames;
    for (std::string seen = HandledInFrame(&held); !seen.empty(); seen = HandledInFrame(&held)) {
        frames.push_back(seen);
    }
    return frames;
}

// A frame takes what came as long as the app handles it in the order it
// came and apart; the first event that it would handle earlier, or together
// with one before, begins the next frame.
TEST_F(CoreTest, AFrameEndsWhereTheAppWouldReorderOrMergeWhatCame)
{
    struct Case {
        const char *what;
        std::vector<Arriving> events;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"characters, then keys", {{A_CHAR, 'a'}, {A_CHAR, 'b'}, {A_KEY, KEY_ENTER}, {A_KEY, KEY_ENTER}},
         {"ab<257><257>"}},
        {"a character after a key", {{A_CHAR, 'a'}, {A_KEY, KEY_ENTER}, {A_CHAR, 'b'}}, {"a<257>", "b"}},
        {"a press after a repeat", {{A_REPEAT, KEY_LEFT}, {A_KEY, KEY_ENTER}}, {"<r263>", "<257>"}},
        {"two repeats of a key", {{A_KEY, KEY_LEFT}, {A_REPEAT, KEY_LEFT}, {A_REPEAT, KEY_LEFT}},
         {"<263><r263>", "<r263>"}},
        {"a click after a key", {{A_KEY, KEY_ENTER}, {A_DOWN, 0}, {A_UP, 0}}, {"<257>v^"}},
        {"a key while the button is down", {{A_DOWN, 0}, {A_KEY, KEY_ENTER}, {A_UP, 0}}, {"v", "<257>^"}},
        {"a second click", {{A_DOWN, 0}, {A_UP, 0}, {A_DOWN, 0}, {A_UP, 0}}, {"v^", "v^"}},
        {"a character after a repeat", {{A_CHAR, '1'}, {A_REPEAT, KEY_RIGHT}, {A_CHAR, '1'}}, {"1<r262>", "1"}},
    };
    for (const Case &c : cases) {
        SetUp();
        EXPECT_EQ(FramesHandled(c.events), c.frames) << c.what;
    }
}

// A press, a release and a press between two frames: two clicks, in two
// frames, the second without waiting; the button is then held.
TEST_F(CoreTest, APressAReleaseAndAPressAreTwoClicksInTwoFrames)
{
    RecordScheduleMouseButton(0.001, MOUSE_BUTTON_LEFT, true);
    RecordScheduleMouseButton(0.001, MOUSE_BUTTON_LEFT, false);
    RecordScheduleMouseButton(0.001, MOUSE_BUTTON_LEFT, true);
    Frame();
    const Seen first = Frame();
    EXPECT_TRUE(first.pressed);
    EXPECT_FALSE(first.down);
    const Seen second = Frame();
    EXPECT_DOUBLE_EQ(LastFrameStart(), 0.001);
    EXPECT_TRUE(second.pressed);
    EXPECT_TRUE(second.down);
    const Seen held = Frame();
    EXPECT_FALSE(held.pressed);
    EXPECT_TRUE(held.down);
}

// Shift+Insert pressed and let go between two frames: the frame with the
// Insert press still has Shift down, and the releases show in the next.
TEST_F(CoreTest, AKeyHeldForAPressIsDownInThatPressFrame)
{
    RecordScheduleKey(0.001, KEY_LEFT_SHIFT);
    RecordScheduleKey(0.001, KEY_INSERT);
    RecordScheduleKeyRelease(0.001, KEY_INSERT);
    RecordScheduleKeyRelease(0.001, KEY_LEFT_SHIFT);
    Frame();
    EXPECT_TRUE(IsKeyPressed(KEY_INSERT));
    EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
    EXPECT_TRUE(IsKeyDown(KEY_INSERT));
    Frame();
    EXPECT_DOUBLE_EQ(LastFrameStart(), 0.001);
    EXPECT_FALSE(IsKeyPressed(KEY_INSERT));
    EXPECT_FALSE(IsKeyDown(KEY_LEFT_SHIFT));
    EXPECT_FALSE(IsKeyDown(KEY_INSERT));
}

// Thousands of keystrokes while the program could not run (a stopped
// process): none is lost, and the app handles them in the order they came,
// in frames that follow one another without waiting.
TEST_F(CoreTest, ThousandsOfEventsInOneWaitAllComeInTheirOrder)
{
    std::vector<Arriving> events;
    std::string expected;
    unsigned seed = 14;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int lastKey = 0;
    while (events.size() < 5000) {
        switch (next(6)) {
        case 0: case 1: {  // a digit key: its press, then its character
            const int digit = static_cast<int>(next(10));
            lastKey = '0' + digit;  // raylib's digit keys have their ASCII codes
            events.push_back({A_KEY, lastKey});
            events.push_back({A_CHAR, '0' + digit});
            expected += Tag("", lastKey);
            expected += static_cast<char>('0' + digit);
            break;
        }
        case 2: {
            const int keys[] = {KEY_ENTER, KEY_BACKSPACE, KEY_LEFT, KEY_RIGHT};
            lastKey = keys[next(4)];
            events.push_back({A_KEY, lastKey});
            expected += Tag("", lastKey);
            break;
        }
        case 3:  // the key pressed last repeats
            if (lastKey == KEY_BACKSPACE || lastKey == KEY_LEFT || lastKey == KEY_RIGHT) {
                events.push_back({A_REPEAT, lastKey});
                expected += Tag("r", lastKey);
            }
            break;
        case 4:
            events.push_back({A_DOWN, 0});
            events.push_back({A_UP, 0});
            expected += "v^";
            break;
        default:
            events.push_back({A_CHAR, 'a' + static_cast<int>(next(26))});
            expected += static_cast<char>(events.back().code);
            break;
        }
    }
    const std::vector<std::string> frames = FramesHandled(events);
    std::string handled;
    for (const std::string &frame : frames) handled += frame;
    EXPECT_EQ(handled, expected);
    EXPECT_GT(frames.size(), 100u);
    // Every frame until the last began at once; the next one waits again.
    const std::vector<double> &starts = RecordFrameStartTimes();
    ASSERT_EQ(starts.size(), frames.size() + 2);
    EXPECT_DOUBLE_EQ(starts[starts.size() - 2], 0.001);
    EXPECT_NEAR(starts.back(), 0.001 + FRAME, 1e-9);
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

// The window loses the keyboard with keys and the button down: each goes up
// as a real release would, after what came before it: Shift and A pressed
// before the focus went still make Shift+A in their frame.
TEST_F(CoreTest, ALostFocusLetsGoOfEveryKeyAndButtonAfterWhatCameBefore)
{
    RecordScheduleKey(0.001, KEY_LEFT_SHIFT);
    RecordScheduleKey(0.001, KEY_A);
    RecordScheduleMouseButton(0.001, MOUSE_BUTTON_LEFT, true);
    RecordScheduleFocusLost(0.001);
    Frame();
    const Seen pressed = Frame();
    EXPECT_EQ(pressed.keys, (std::vector<int>{KEY_LEFT_SHIFT, KEY_A}));
    EXPECT_TRUE(pressed.pressed);
    EXPECT_TRUE(pressed.shift);
    const Seen released = Frame();
    EXPECT_DOUBLE_EQ(LastFrameStart(), 0.001);
    EXPECT_FALSE(released.down);
    EXPECT_FALSE(released.shift);
    EXPECT_FALSE(IsKeyDown(KEY_LEFT_SHIFT));
    EXPECT_FALSE(IsKeyDown(KEY_A));
    // Nothing is down any more: a second loss changes nothing, and a new
    // press after it counts as ever.
    RecordScheduleFocusLost(0.05);
    RecordScheduleKey(0.06, KEY_ENTER);
    Seen after;
    while (LastFrameStart() < 0.06) after = Frame();
    EXPECT_EQ(after.keys, std::vector<int>{KEY_ENTER});
    EXPECT_TRUE(IsKeyDown(KEY_ENTER));
    EXPECT_FALSE(after.pressed);
}

// An app frame that pastes as the calculator does: Insert asks, and a text
// that came is handled after the frame's characters and keys. An owner that
// answers at once (our own selection) gives the text while it is asked.
std::string PastingFrame(const char *answerAtOnce = nullptr)
{
    std::string seen;
    for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) seen += static_cast<char>(c);
    for (int k = GetKeyPressed(); k != 0; k = GetKeyPressed()) seen += Tag("", k);
    if (const char *pasted = GetPastedText()) seen += std::string("[") + pasted + "]";
    if (IsKeyPressed(KEY_INSERT)) {
        RequestPaste(PASTE_CLIPBOARD);
        if (answerAtOnce != nullptr) RecordPasteArrives(answerAtOnce);
    }
    BeginDrawing();
    EndDrawing();
    return seen;
}

// "1", Insert (a paste of "2"), Enter, "3" and Enter in one wait, each key
// press before its character as the window gives them: the paste takes its
// place after the "1", and what came after it waits for its text, however
// long the owner takes, and when the text comes at once.
TEST_F(CoreTest, InputAfterAPasteWaitsForItsText)
{
    for (bool atOnce : {false, true}) {
        SetUp();
        RecordAnswerPastesLater(!atOnce);
        ScheduleAll(0.001, {{A_KEY, KEY_ONE}, {A_CHAR, '1'}, {A_KEY, KEY_INSERT}, {A_KEY, KEY_ENTER},
                            {A_KEY, KEY_THREE}, {A_CHAR, '3'}, {A_KEY, KEY_ENTER}});
        PastingFrame();
        std::vector<std::string> frames;
        frames.push_back(PastingFrame());
        frames.push_back(PastingFrame(atOnce ? "2" : nullptr));
        if (!atOnce) {
            // Frames go on without input while the owner takes its time.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(PastingFrame(), "") << "frame " << i << " of the wait";
            RecordPasteArrives("2");
        }
        for (std::string seen = PastingFrame(); !seen.empty(); seen = PastingFrame()) frames.push_back(seen);
        EXPECT_EQ(frames, (std::vector<std::string>{"<49>", "1<260>", "[2]", "<257><51>", "3<257>"}))
            << (atOnce ? "answered at once" : "answered late");
    }
}

// An owner that has no text lets the input behind the paste go on at once,
// without waiting for the next frame's deadline.
TEST_F(CoreTest, ARefusedPasteLetsTheInputAfterItGoOnAtOnce)
{
    RecordAnswerPastesLater(true);
    ScheduleAll(0.001, {{A_KEY, KEY_INSERT}, {A_CHAR, '5'}});
    PastingFrame();
    EXPECT_EQ(PastingFrame(), "<260>");
    EXPECT_EQ(PastingFrame(), "");
    const double before = LastFrameStart();
    RecordPasteRefused();
    EXPECT_EQ(PastingFrame(), "");  // this frame was under way
    EXPECT_EQ(PastingFrame(), "5");
    EXPECT_LT(LastFrameStart(), before + 2 * FRAME + 1e-9);
}

// Escape or the close button while a paste's owner keeps the input behind
// it waiting: the window closes in the next frame all the same.
TEST_F(CoreTest, ClosingWaitsForNoPaste)
{
    for (const bool button : {false, true}) {
        SetUp();
        RecordAnswerPastesLater(true);
        ScheduleAll(0.001, {{A_KEY, KEY_INSERT}, {A_CHAR, '5'}});
        if (button) {
            RecordScheduleClose(0.1);
        } else {
            RecordScheduleKey(0.1, KEY_ESCAPE);
        }
        PastingFrame();
        EXPECT_EQ(PastingFrame(), "<260>");
        bool closed = false;
        while (!closed && LastFrameStart() < 0.2) {
            closed = WindowShouldClose();
            PastingFrame();
        }
        EXPECT_TRUE(closed) << (button ? "the close button" : "Escape");
        EXPECT_LT(LastFrameStart(), 0.1 + 2 * FRAME) << (button ? "the close button" : "Escape");
    }
}

// The windows a backend keeps over the layout's areas are placed again only
// when the list of areas changes: the same list given each frame is no change.
TEST_F(CoreTest, TheHoldLayoutChangesOnlyWithItsAreas)
{
    const Rectangle *areas = nullptr;
    int count = -1;
    Rectangle cells[40];
    for (int i = 0; i < 40; ++i) cells[i] = Rectangle{10.0f * static_cast<float>(i), 240.0f, 10.0f, 93.0f};
    const unsigned before = CorePointerHoldLayout(&areas, &count);
    EXPECT_EQ(count, 0);
    SetPointerHoldLayout(cells, 30);
    const unsigned given = CorePointerHoldLayout(&areas, &count);
    EXPECT_NE(given, before);
    ASSERT_EQ(count, 30);
    EXPECT_EQ(areas[29].x, 290.0f);
    SetPointerHoldLayout(cells, 30);
    EXPECT_EQ(CorePointerHoldLayout(&areas, &count), given) << "the same list again counted as a change";
    cells[29].width = 11.0f;  // the last area only: the whole list is compared
    SetPointerHoldLayout(cells, 30);
    const unsigned widened = CorePointerHoldLayout(&areas, &count);
    EXPECT_NE(widened, given);
    EXPECT_EQ(areas[29].width, 11.0f);
    SetPointerHoldLayout(cells, 29);
    EXPECT_NE(CorePointerHoldLayout(&areas, &count), widened) << "a shorter list counted as no change";
    SetPointerHoldLayout(cells, 40);
    CorePointerHoldLayout(&areas, &count);
    EXPECT_EQ(count, 32) << "more areas than are kept";
    SetPointerHoldLayout(nullptr, 5);
    CorePointerHoldLayout(&areas, &count);
    EXPECT_EQ(count, 0);
}

}  // namespace
