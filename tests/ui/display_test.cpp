/*
 * Display panel: layout metrics, caret blink and placement, horizontal
 * scroll, result truncation and colour, and degenerate text areas.
 */
#include "screen_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { StartRecordedCalculator(&state); }

    void SetWindow(int width, int height)
    {
        state.screenWidth = width;
        state.screenHeight = height;
    }

    CalculatorState state;
};

struct Box {
    int x, y, width, height;
};

void ExpectBox(const DrawCall &call, Box box)
{
    EXPECT_EQ(call.x, box.x);
    EXPECT_EQ(call.y, box.y);
    EXPECT_EQ(call.width, box.width);
    EXPECT_EQ(call.height, box.height);
}

struct LayoutCase {
    int width, height;
    int fontSize, charWidth, marginX, marginY;
    Box textArea;
    Box caret;  // for the empty expression
    int resultY;
};

// Settled layouts of an empty expression with the result "7".
const LayoutCase LAYOUTS[] = {
    {500, 800, 90, 54, 27, 18, {27, 18, 446, 204}, {19, 18, 5, 81}, 132},
    {100, 160, 10, 6, 3, 2, {3, 2, 94, 44}, {2, 2, 0, 9}, 36},
    {640, 480, 50, 30, 15, 10, {15, 10, 610, 124}, {10, 10, 3, 45}, 84},
    {1000, 1000, 120, 72, 36, 24, {36, 24, 928, 252}, {25, 24, 7, 108}, 156},
};

TEST_F(DisplayTest, LayoutFollowsTheWindowSize)
{
    for (const LayoutCase &c : LAYOUTS) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        StartRecordedCalculator(&state);
        SetWindow(c.width, c.height);
        std::strcpy(state.resultText, "7");
        const DisplayDraws frame = SettleDisplay(&state);

        EXPECT_EQ(state.displayWidth, c.width);
        EXPECT_EQ(state.fontSize, c.fontSize);
        EXPECT_EQ(state.charWidth, c.charWidth);
        EXPECT_EQ(state.marginX, c.marginX);
        EXPECT_EQ(state.marginY, c.marginY);
        EXPECT_EQ(state.scrollOffset, 0);
        ASSERT_TRUE(frame.caretShown);
        ExpectBox(frame.caret, c.caret);
        EXPECT_TRUE(SameColor(frame.caret.color, state.textColor));
        EXPECT_FALSE(frame.caret.scissor.active);
        ASSERT_TRUE(frame.clipped);
        ExpectBox(frame.clip, c.textArea);

        ASSERT_EQ(frame.texts.size(), 2u);
        const DrawCall &expression = frame.texts[0];
        EXPECT_EQ(expression.text, "");
        EXPECT_EQ(expression.x, c.marginX);
        EXPECT_EQ(expression.y, c.marginY);
        EXPECT_EQ(expression.fontSize, c.fontSize);
        EXPECT_TRUE(SameColor(expression.color, state.textColor));
        const DrawCall &result = frame.texts[1];
        EXPECT_EQ(result.text, "7");
        EXPECT_EQ(result.x, c.width - c.marginX - MeasureText("7", c.fontSize));
        EXPECT_EQ(result.y, c.resultY);
        EXPECT_TRUE(SameColor(result.color, state.resultColor));
        EXPECT_TRUE(result.scissor.active);
    }
}

// The metrics start at 0 and settle over three frames: the caret of each
// frame uses what the previous frame's DrawDisplay computed.
TEST_F(DisplayTest, MetricsLagOneFrameBehindTheCaret)
{
    DisplayDraws frame = RunDisplayFrame(&state);
    // The empty prefix at size 0 measures minus the spacing of size 10.
    ExpectBox(frame.caret, {-1, 0, 0, 0});
    EXPECT_EQ(state.charWidth, 6);  // "A" measured at size 0 counts as size 10
    EXPECT_EQ(state.fontSize, 90);
    EXPECT_EQ(state.marginX, 3);

    frame = RunDisplayFrame(&state);
    ExpectBox(frame.caret, {3 - 9 + 1, 18, 5, 81});
    EXPECT_EQ(state.marginX, 27);

    frame = RunDisplayFrame(&state);
    ExpectBox(frame.caret, {19, 18, 5, 81});
}

TEST_F(DisplayTest, CaretHasNoWidthBelowHeight167)
{
    for (int height = 160; height <= 170; ++height) {
        SCOPED_TRACE(height);
        StartRecordedCalculator(&state);
        SetWindow(100, height);
        const DisplayDraws frame = SettleDisplay(&state);
        EXPECT_EQ(state.fontSize, height < 167 ? 10 : 20);
        EXPECT_EQ(frame.caret.width, height < 167 ? 0 : 1);
    }
}

struct BlinkCase {
    double lastEditTime, now;
    bool shown;
};

TEST_F(DisplayTest, CaretBlinksOnceASecondFromTheLastEdit)
{
    const BlinkCase cases[] = {
        {0.0, 0.0, true},     {0.0, 0.25, true},   {0.0, 0.5, false}, {0.0, 0.75, false},
        {0.0, 1.0, true},     {0.0, 1.5, false},   {3.25, 3.5, true}, {3.25, 3.75, false},
        {3.25, 4.25, true},   {0.0, 1e6 + 0.5, false}, {0.0, 1e12, true},
    };
    for (const BlinkCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastEditTime << " -> " << c.now);
        StartRecordedCalculator(&state);
        SettleDisplay(&state);
        // Left-over values that only a shown caret overwrites.
        state.charWidth = 1;
        state.scrollOffset = 5;
        state.lastEditTime = c.lastEditTime;
        RecordSetTime(c.now);
        const DisplayDraws frame = RunDisplayFrame(&state);
        EXPECT_EQ(frame.caretShown, c.shown);
        EXPECT_EQ(state.charWidth, c.shown ? 54 : 1);
        EXPECT_EQ(state.scrollOffset, c.shown ? 0 : 5);
    }
}

// The time the blink is said to hold until is the first at which the caret
// shows otherwise: the clock value just before it still shows the phase of
// `now`, also where the sums round (thirds, tenths, large clocks).
TEST_F(DisplayTest, TheBlinkHoldsExactlyUntilItsNextChange)
{
    const double cases[][2] = {
        {0.0, 0.0},   {0.0, 0.49},       {0.0, 0.5},         {0.1, 0.7},           {1.0 / 3.0, 2.0},
        {1.8, 2.53},  {1.6, 4.07},       {65.0 / 60.0, 1.71}, {0.2834747652200631, 3.76}, {12345.678, 12346.0},
        {1e6 + 0.1, 1e6 + 0.9}, {7.7, 1e5 / 3.0},
    };
    auto shownAt = [this](double lastEditTime, double now) {
        StartRecordedCalculator(&state);
        SettleDisplay(&state);
        state.lastEditTime = lastEditTime;
        RecordSetTime(now);
        return RunDisplayFrame(&state).caretShown;
    };
    for (const auto &c : cases) {
        const double lastEditTime = c[0];
        const double now = c[1];
        SCOPED_TRACE(testing::Message() << lastEditTime << " -> " << now);
        const double until = CaretPhaseHoldsUntil(lastEditTime, now);
        ASSERT_GT(until, now);
        EXPECT_LE(until - now, 0.5);
        const bool shown = shownAt(lastEditTime, now);
        EXPECT_EQ(shownAt(lastEditTime, std::nextafter(until, 0.0)), shown);
        EXPECT_NE(shownAt(lastEditTime, until), shown);
    }
    EXPECT_EQ(CaretPhaseHoldsUntil(5.0, 4.0), 4.0);  // a clock before the edit: nothing known
}

// 40 eights: 40 * 45 + 39 * 9 pixels at size 90, far wider than the 446 of
// the text area at 500 x 800, whose right limit is 473.
const char LONG_LINE[] = "8888888888888888888888888888888888888888";
constexpr int LONG_LINE_LENGTH = 40;
constexpr int RIGHT_LIMIT = 473;

TEST_F(DisplayTest, CaretAtTheEndPinsTheTextEndToTheRightLimit)
{
    SetExpression(&state, LONG_LINE, LONG_LINE_LENGTH);
    const int lineWidth = MeasureText(LONG_LINE, 90);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DisplayDraws frame = i == 0 ? SettleDisplay(&state) : RunDisplayFrame(&state);
        EXPECT_EQ(state.scrollOffset, lineWidth + 27 - RIGHT_LIMIT);
        EXPECT_EQ(frame.texts[0].x + lineWidth, RIGHT_LIMIT);
        // Just right of the last character, caretWidth / 4 into the right margin.
        EXPECT_EQ(frame.caret.x, RIGHT_LIMIT + 1);
    }
}

TEST_F(DisplayTest, MovingLeftScrollsOnlyOnceTheCaretReachesTheLeftLimit)
{
    SetExpression(&state, LONG_LINE, LONG_LINE_LENGTH);
    DisplayDraws frame = SettleDisplay(&state);
    int previousScroll = state.scrollOffset;
    bool pinned = false;
    for (int cursor = LONG_LINE_LENGTH - 1; cursor > 0; --cursor) {
        SCOPED_TRACE(cursor);
        state.cursor = cursor;
        frame = RunDisplayFrame(&state);
        // The caret stands in the gap in front of the character at the caret.
        EXPECT_EQ(frame.caret.x - frame.texts[0].x,
                  MeasureText(std::string(LONG_LINE, cursor).c_str(), 90) + 1);
        if (state.scrollOffset == previousScroll) {
            EXPECT_FALSE(pinned) << "the line stopped scrolling after the caret reached the left";
            EXPECT_GE(frame.caret.x, 27);
        } else {
            pinned = true;
            EXPECT_LT(state.scrollOffset, previousScroll);
            EXPECT_EQ(frame.caret.x, 27);
        }
        previousScroll = state.scrollOffset;
    }
    EXPECT_TRUE(pinned);
    state.cursor = 0;
    frame = RunDisplayFrame(&state);
    EXPECT_EQ(state.scrollOffset, 0);
    EXPECT_EQ(frame.caret.x, 19);
    EXPECT_EQ(frame.texts[0].x, 27);
}

TEST_F(DisplayTest, DeletingFromTheEndKeepsTheTextEndAtTheRightLimitUntilItFits)
{
    SetExpression(&state, LONG_LINE, LONG_LINE_LENGTH);
    SettleDisplay(&state);
    for (int length = LONG_LINE_LENGTH - 1; length >= 0; --length) {
        SCOPED_TRACE(length);
        const std::string text(LONG_LINE, length);
        SetExpression(&state, text.c_str(), length);
        const DisplayDraws frame = RunDisplayFrame(&state);
        const int width = MeasureText(text.c_str(), 90);
        if (27 + width > RIGHT_LIMIT) {
            EXPECT_EQ(frame.texts[0].x + width, RIGHT_LIMIT);
        } else {
            EXPECT_EQ(state.scrollOffset, 0);
            EXPECT_EQ(frame.texts[0].x, 27);
        }
    }
}

TEST_F(DisplayTest, ResizeWhileTheCaretIsHiddenShiftsTheLineWhenItShows)
{
    SetExpression(&state, LONG_LINE, LONG_LINE_LENGTH);
    SettleDisplay(&state);
    const int settledScroll = state.scrollOffset;

    SetWindow(400, 800);
    RecordSetTime(0.75);
    DisplayDraws frame = RunDisplayFrame(&state);
    EXPECT_FALSE(frame.caretShown);
    EXPECT_EQ(state.scrollOffset, settledScroll);

    RecordSetTime(1.0);
    frame = RunDisplayFrame(&state);
    EXPECT_EQ(frame.texts[0].x + MeasureText(LONG_LINE, 90), 400 - 27);
}

struct TruncationCase {
    int width;  // window width; the height is 800, so the text area is width - 54
    const char *result;
    const char *shown;
};

TEST_F(DisplayTest, ResultWiderThanTheTextAreaIsCutWithDots)
{
    // "123456789" measures 42 * 9 + 8 * 9 = 450 pixels at size 90.
    ASSERT_EQ(MeasureText("123456789", 90), 450);
    const TruncationCase cases[] = {
        {504, "123456789", "123456789"},  // exactly as wide as the text area
        {503, "123456789", "123456..."},  // one pixel wider: the 9-character prefix reaches it
        {504, "1234567890", "123456..."},  // a prefix exactly as wide as the area ends the search
        {500, "1234567890123456789012345", "123456..."},
        {100, "1.5", "..."},               // 46 pixels: "1.5" is the first prefix to reach it
        {100, "12", ".."},                 // "12" reaches it already
        {100, "ERROR: Division by zero", "."},  // so does "E" alone
        {55, "7", "."},                    // a text area of one pixel
        {500, "-1.79769313486232e+308", "-1.79769..."},  // 11 characters reach 446
    };
    for (const TruncationCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.result);
        StartRecordedCalculator(&state);
        SetWindow(c.width, 800);
        std::strcpy(state.resultText, c.result);
        const DisplayDraws frame = SettleDisplay(&state);
        ASSERT_EQ(frame.texts.size(), 2u);
        const DrawCall &result = frame.texts[1];
        EXPECT_EQ(result.text, c.shown);
        EXPECT_EQ(result.x, c.width - 27 - MeasureText(c.shown, 90));
        EXPECT_STREQ(state.resultText, c.result);
    }
}

TEST_F(DisplayTest, ExactFitBeginsAtTheLeftMargin)
{
    SetWindow(504, 800);
    std::strcpy(state.resultText, "123456789");
    EXPECT_EQ(SettleDisplay(&state).texts[1].x, 27);
}

TEST_F(DisplayTest, LongestResultIsCutWithinItsBuffer)
{
    SetWindow(100, 160);
    std::memset(state.resultText, '8', RESULT_TEXT_SIZE - 1);
    state.resultText[RESULT_TEXT_SIZE - 1] = '\0';
    const DisplayDraws frame = SettleDisplay(&state);
    // 94 pixels at size 10: 16 eights (16 * 5 + 15) are the first to reach it.
    EXPECT_EQ(frame.texts[1].text, "8888888888888...");
}

struct ColorCase {
    const char *result;
    bool error;
};

TEST_F(DisplayTest, OnlyTextsBeginningWithUpperCaseErrorUseTheErrorColour)
{
    const ColorCase cases[] = {
        {"ERROR", true},  {"ERROR: Division by zero", true}, {"ERRORS", true},
        {"error", false}, {"Error: x", false}, {"ERRO", false}, {"12", false}, {" ERROR", false},
    };
    for (const ColorCase &c : cases) {
        SCOPED_TRACE(c.result);
        std::strcpy(state.resultText, c.result);
        const DisplayDraws frame = SettleDisplay(&state);
        ASSERT_EQ(frame.texts.size(), 2u);
        const Color expected = c.error ? state.errorColor : state.resultColor;
        EXPECT_TRUE(SameColor(frame.texts[1].color, expected));
    }
}

TEST_F(DisplayTest, EmptyResultDrawsNothingOnTheResultLine)
{
    const DisplayDraws frame = SettleDisplay(&state);
    ASSERT_EQ(frame.texts.size(), 2u);
    EXPECT_EQ(frame.texts[1].text, "");
}

struct AreaCase {
    int width, height;
    bool drawn;
};

// A text area of no width or height draws neither line and opens no clip.
TEST_F(DisplayTest, EmptyTextAreaDrawsNoText)
{
    const AreaCase cases[] = {
        {54, 800, false},  // 54 - 2 * 27 = 0
        {55, 800, true},
        {20, 800, false},
        {1, 1, false},     // no panel height at all
        {1000, 3, false},
        {1000, 4, true},   // a one-pixel panel with a 10-pixel font
    };
    for (const AreaCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        StartRecordedCalculator(&state);
        SetWindow(c.width, c.height);
        SetExpression(&state, "12+3", 4);
        std::strcpy(state.resultText, "15");
        const DisplayDraws frame = SettleDisplay(&state);
        EXPECT_EQ(frame.clipped, c.drawn);
        EXPECT_EQ(frame.texts.size(), c.drawn ? 2u : 0u);
        if (c.drawn) {
            EXPECT_GT(frame.clip.width, 0);
            EXPECT_GT(frame.clip.height, 0);
        }
        EXPECT_GE(state.scrollOffset, 0);
    }
}

}  // namespace
