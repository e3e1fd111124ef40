// The pointer hold: motion inside the box the shell gives ends no long frame
// wait, and every picture shown (with every pointer shape) is the one shown
// without the hint at that time, over random pointer paths.
#include "shell/frame_loop.h"
#include "shell/idle_hint.h"
#include "shell/pointer_hold.h"
#include "support/recorded_frame.h"
#include "ui/lower_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Shown {
    double at;
    DrawList list;
};

struct LoopRun {
    std::vector<Shown> changes;
    std::vector<int> shapes;
    size_t frames = 0;
};

// One random session: where the pointer goes, when, and what else happens.
struct Session {
    unsigned seed;
    int startPanel;   // 0 keypad, 1 themes (Tab), 2 help (F1)
    bool slow;        // wandering within cells, or sweeping across the window
};

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Motion every 2 to 14 ms, as integer positions the way a window reports
// them (so they often fall on cell edges), with pauses long enough for the
// hint to sleep through; a few digits, an Enter (a result to copy gives the
// pointer its hand), clicks away from the "off" key, and one resize.
void ScheduleSession(const Session &session, double seconds)
{
    std::mt19937 random(session.seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float step = session.slow ? 6.0f : 40.0f;
    if (session.startPanel == 1) RecordScheduleKey(0.05, KEY_TAB);
    if (session.startPanel == 2) RecordScheduleKey(0.05, KEY_F1);
    RecordScheduleChar(0.3, '4');
    RecordScheduleChar(0.31, '+');
    RecordScheduleChar(0.32, '5');
    RecordScheduleKey(0.6, KEY_ENTER);
    RecordScheduleWindowSize(seconds * 0.6, 517, 771);
    int width = 500, height = 800;
    float x = 250.0f, y = 400.0f;
    double at = 0.1;
    bool down = false;
    while (at < seconds) {
        if (at > seconds * 0.6) {
            width = 517;
            height = 771;
        }
        const float roll = unit(random);
        if (at > 1.0 && at < 1.1) {
            y = 60.0f;  // onto the expression line, then the result line
        } else if (at > 1.5 && at < 1.6) {
            y = 180.0f;
        } else if (roll < 0.02f) {
            at += 0.3 + 0.6 * unit(random);  // a pause
        } else if (roll < 0.05f) {
            x = std::floor(unit(random) * static_cast<float>(width));
            y = std::floor(unit(random) * static_cast<float>(height));
        } else {
            x = std::floor(Clamp(x + (unit(random) * 2.0f - 1.0f) * step, 0.0f, static_cast<float>(width - 1)));
            y = std::floor(Clamp(y + (unit(random) * 2.0f - 1.0f) * step, 0.0f, static_cast<float>(height - 1)));
        }
        at += 0.002 + 0.012 * unit(random);
        RecordScheduleMouse(at, x, y);
        const bool onOff = PointInCell(Vector2{x, y}, LayOutLowerGrid(width, height).cells[4]);
        if (!down && !onOff && unit(random) < 0.01f) {
            RecordScheduleMouseButton(at + 0.0005, MOUSE_BUTTON_LEFT, true);
            down = true;
        } else if (down && unit(random) < 0.1f) {
            RecordScheduleMouseButton(at + 0.0005, MOUSE_BUTTON_LEFT, false);
            down = false;
        }
    }
}

LoopRun RunSession(const Session &session, double seconds, bool hinted)
{
    CalculatorState state;
    StartRecordedCalculator(&state);
    InitWindow(state.screenWidth, state.screenHeight, "Calculator");
    SetTargetFPS(60);
    RecordRunClock(true);
    ScheduleSession(session, seconds);
    IdleWatch idle{};
    LoopRun run;
    int presents = 0;
    while (GetTime() < seconds && !state.shouldQuit) {
        RunFrame(&state, hinted ? &idle : nullptr);
        if (RecordPresentCount() != presents) {
            presents = RecordPresentCount();
            run.changes.push_back(Shown{RecordFrameStartTimes().back(), RecordPresentedDrawList()});
        }
    }
    run.shapes = RecordPointerShapes();
    run.frames = RecordFrameStartTimes().size();
    return run;
}

TEST(PointerHold, EveryPictureShownOverRandomPathsIsTheOneShownWithoutTheHint)
{
    const Session sessions[] = {
        {1, 0, true}, {2, 0, false}, {3, 1, true}, {4, 1, false}, {5, 2, true}, {6, 2, false}, {7, 0, true},
    };
    for (const Session &session : sessions) {
        SCOPED_TRACE(testing::Message() << "seed " << session.seed);
        const LoopRun plain = RunSession(session, 4.0, false);
        const LoopRun hinted = RunSession(session, 4.0, true);
        ASSERT_EQ(hinted.changes.size(), plain.changes.size());
        for (size_t i = 0; i < plain.changes.size(); ++i) {
            EXPECT_NEAR(hinted.changes[i].at, plain.changes[i].at, 1e-9) << "change " << i;
            EXPECT_TRUE(DrawListsEqual(hinted.changes[i].list, plain.changes[i].list)) << "change " << i;
        }
        EXPECT_EQ(hinted.shapes, plain.shapes);
        EXPECT_GT(plain.shapes.size(), 0u) << "the path never changed the pointer's shape";
        EXPECT_LT(hinted.frames, plain.frames);
        std::printf("seed %u: %zu frames without the hint, %zu with it, %zu pictures\n", session.seed, plain.frames,
                    hinted.frames, plain.changes.size());
    }
}

// The pointer wandering inside one button for 3 s, at 250 motions a second:
// with the hold only the caret's blinks (and the pointer's arrival) draw
// frames.
TEST(PointerHold, MotionInsideOneButtonDrawsOnlyTheBlinks)
{
    const Rectangle cell = LayOutLowerGrid(500, 800).cells[17];
    auto run = [&](bool hinted) {
        CalculatorState state;
        StartRecordedCalculator(&state);
        InitWindow(state.screenWidth, state.screenHeight, "Calculator");
        SetTargetFPS(60);
        RecordRunClock(true);
        for (int i = 0; i < 750; ++i) {
            const float along = static_cast<float>(i % 50) / 50.0f;
            RecordScheduleMouse(0.5 + 0.004 * i, std::floor(cell.x + 1.0f + along * (cell.width - 2.0f)),
                                std::floor(cell.y + cell.height / 2.0f));
        }
        IdleWatch idle{};
        while (GetTime() < 3.5) RunFrame(&state, hinted ? &idle : nullptr);
        return RecordFrameStartTimes().size();
    };
    const size_t plain = run(false);
    const size_t held = run(true);
    EXPECT_GE(plain, 210u);
    EXPECT_LE(held, 12u);
    std::printf("3.5 s, the pointer inside one button from 0.5 s: %zu frames without the hint, %zu with it\n", plain,
                held);
}

// The box itself: the hovered button exactly; nothing on an edge; with the
// theme picker, whose swatches look the same hovered or not, the whole grid.
TEST(PointerHold, TheBoxIsTheHoveredButtonOrTheRegionOfOneLook)
{
    CalculatorState state;
    InitCalculator(&state);
    // The display's metrics as a 500 x 800 frame leaves them.
    state.fontSize = 40;
    state.marginX = 20;
    state.marginY = 40;
    state.displayWidth = 460;

    state.mouse = Vector2{250.0f, 600.0f};
    const Rectangle cell = LayOutLowerGrid(500, 800).cells[17];
    const Rectangle onButton = PointerHoldArea(state);
    EXPECT_EQ(std::memcmp(&onButton, &cell, sizeof cell), 0);

    for (Vector2 edge : {Vector2{100.0f, 600.0f}, Vector2{250.0f, 520.0f}, Vector2{0.0f, 600.0f}}) {
        state.mouse = edge;
        EXPECT_LE(PointerHoldArea(state).width, 0.0f) << edge.x << ", " << edge.y;
    }

    state.showKeypad = false;
    state.showThemes = true;
    state.mouse = Vector2{250.0f, 600.0f};
    const Rectangle onSwatch = PointerHoldArea(state);
    EXPECT_LE(onSwatch.x, 0.0f);
    EXPECT_GE(onSwatch.x + onSwatch.width, 500.0f);
    EXPECT_GE(onSwatch.y + onSwatch.height, 800.0f);
    EXPECT_GT(onSwatch.y, 80.0f);  // below the expression line

    // Between the expression line and the result line: neither is met.
    state.mouse = Vector2{250.0f, 100.0f};
    const Rectangle between = PointerHoldArea(state);
    EXPECT_GE(between.y, 80.0f);
    EXPECT_LE(between.y + between.height, static_cast<float>(240 - 40 - 40));
}

struct FrameOutcome {
    std::vector<DrawCall> draws;
    CalculatorState after;
};

FrameOutcome FrameWithMouseAt(const CalculatorState &before, Vector2 mouse)
{
    FrameOutcome outcome{{}, before};
    RecordSetMouse(mouse.x, mouse.y);
    RunFrame(&outcome.after);
    outcome.draws = RecordFrameDraws();
    outcome.after.mouse = Vector2{0.0f, 0.0f};
    return outcome;
}

bool SameDraws(const std::vector<DrawCall> &a, const std::vector<DrawCall> &b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const DrawCall &p = a[i];
        const DrawCall &q = b[i];
        if (p.kind != q.kind || p.x != q.x || p.y != q.y || p.width != q.width || p.height != q.height ||
            p.text != q.text || p.fontSize != q.fontSize || !SameColor(p.color, q.color)) {
            return false;
        }
    }
    return true;
}

// Anywhere in the box a frame draws what it draws with the mouse where it
// is and leaves the same state (the pointer's shape in it), with the button
// held or not, at window sizes whose grid has fractions, on every panel.
TEST(PointerHold, AnywhereInTheBoxAFrameDrawsTheSame)
{
    std::mt19937 random(11);
    struct Setting {
        int width, height, panel;
        bool buttonDown;
    };
    const Setting settings[] = {{500, 800, 0, false}, {500, 800, 0, true}, {517, 771, 0, false},
                                {100, 161, 0, false}, {640, 480, 1, false}, {500, 800, 2, false}};
    int boxes = 0;
    for (const Setting &setting : settings) {
        CalculatorState state;
        StartRecordedCalculator(&state);
        InitWindow(setting.width, setting.height, "Calculator");
        RecordSetWindowSize(setting.width, setting.height);
        RecordQueueText("12+3");
        RunFrame(&state);
        RecordQueueKey(KEY_ENTER);
        if (setting.panel == 1) RecordQueueKey(KEY_TAB);
        if (setting.panel == 2) RecordQueueKey(KEY_F1);
        RunFrame(&state);
        RunFrame(&state);  // the metrics of a frame at this size
        RecordSetMouseButton(MOUSE_BUTTON_LEFT, setting.buttonDown);
        if (setting.buttonDown) RunFrame(&state);  // the press itself acts only once
        std::uniform_int_distribution<int> xs(0, setting.width - 1), ys(0, setting.height - 1);
        for (int trial = 0; trial < 150; ++trial) {
            const Vector2 mouse{static_cast<float>(xs(random)), static_cast<float>(ys(random))};
            CalculatorState atMouse = state;
            atMouse.mouse = mouse;
            const Rectangle hold = PointerHoldArea(atMouse);
            if (hold.width <= 0.0f) continue;
            ++boxes;
            const FrameOutcome there = FrameWithMouseAt(state, mouse);
            const int left = static_cast<int>(std::floor(hold.x)) + 1;
            const int top = static_cast<int>(std::floor(hold.y)) + 1;
            const int right = static_cast<int>(std::ceil(hold.x + hold.width)) - 1;
            const int bottom = static_cast<int>(std::ceil(hold.y + hold.height)) - 1;
            // The box's corners and a few points within.
            const Vector2 points[] = {{static_cast<float>(left), static_cast<float>(top)},
                                      {static_cast<float>(right), static_cast<float>(bottom)},
                                      {static_cast<float>(left), static_cast<float>(bottom)},
                                      {static_cast<float>(right), static_cast<float>(top)},
                                      {static_cast<float>((left + right) / 2), static_cast<float>((top + bottom) / 2)}};
            for (Vector2 point : points) {
                ASSERT_TRUE(PointInCell(point, hold)) << point.x << ", " << point.y;
                const FrameOutcome here = FrameWithMouseAt(state, point);
                EXPECT_TRUE(SameDraws(here.draws, there.draws))
                    << "mouse " << mouse.x << ", " << mouse.y << " and " << point.x << ", " << point.y;
                EXPECT_EQ(std::memcmp(&here.after, &there.after, sizeof here.after), 0)
                    << "mouse " << mouse.x << ", " << mouse.y << " and " << point.x << ", " << point.y;
            }
        }
    }
    EXPECT_GT(boxes, 600);  // most positions lie off every edge
}

}  // namespace
