/*
 * Theme picker: swatches on the keypad's grid in their palette colours, the
 * strict hit test, and the frames in which a chosen theme shows.
 */
#include "screen_frames.h"
#include "ui/keypad.h"
#include "ui/theme_picker.h"

#include <gtest/gtest.h>

namespace {

// Runs with the themes panel in place of the keypad. Tests either draw the picker alone through
// RunPickerFrame, or run whole frames to see how the click and the display work together.
class ThemePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartRecordedCalculator(&state);
        state.showKeypad = false;
        state.showThemes = true;
    }

    // The size goes into the state too, as the picker and the keypad are drawn here without the
    // frame loop.
    void SetWindow(int width, int height)
    {
        state.screenWidth = width;
        state.screenHeight = height;
        RecordSetWindowSize(width, height);
    }

    // One frame of the picker alone: its fills and outlines, in index order.
    void RunPickerFrame()
    {
        BeginDrawing();
        DrawThemePicker(&state);
        // Copied into the fixture, so the tests can still compare them after other frames have
        // been drawn.
        fills = DrawsOfKind(DRAW_RECTANGLE);
        outlines = DrawsOfKind(DRAW_RECTANGLE_LINES);
        EndDrawing();
    }

    // Puts the pointer in both places, for panels called directly and for whole frames. The
    // release before the press makes it a new press even when the button was already down.
    void PressAt(float x, float y)
    {
        state.mouse = {x, y};
        RecordSetMouse(x, y);
        RecordSetMouseButton(MOUSE_BUTTON_LEFT, false);
        RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    }

    CalculatorState state;
    std::vector<DrawCall> fills, outlines;
};

TEST_F(ThemePickerTest, SwatchesFillTheKeypadCellsWithThePalette)
{
    const int sizes[][2] = {{500, 800}, {100, 160}, {333, 161}, {777, 1001}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        SetWindow(size[0], size[1]);
        // The keypad is shown just long enough to record its cells at this size, which then serve
        // as the expected positions of the swatches.
        state.showKeypad = true;
        BeginDrawing();
        DrawKeypad(&state);
        const std::vector<DrawCall> buttons = DrawsOfKind(DRAW_RECTANGLE);
        EndDrawing();
        state.showKeypad = false;

        RunPickerFrame();
        ASSERT_EQ(fills.size(), 30u);
        ASSERT_EQ(outlines.size(), 30u);
        EXPECT_TRUE(DrawsOfKind(DRAW_TEXT).empty());
        for (int i = 0; i < 30; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fills[i].x, buttons[i].x);
            EXPECT_EQ(fills[i].y, buttons[i].y);
            EXPECT_EQ(fills[i].width, buttons[i].width);
            EXPECT_EQ(fills[i].height, buttons[i].height);
            EXPECT_TRUE(SameColor(fills[i].color, state.palette[i]));
            EXPECT_EQ(outlines[i].x, fills[i].x);
            EXPECT_EQ(outlines[i].width, fills[i].width);
            EXPECT_TRUE(SameColor(outlines[i].color, state.borderColor));
        }
    }
    // Fixed numbers for one size, since the comparison above would still pass if both panels moved
    // together. Swatch 29 is row 5, column 4: x is 400, and y is 706 with 94 pixels down to 800.
    SetWindow(500, 800);
    RunPickerFrame();
    EXPECT_EQ(fills[0].x, 0);
    EXPECT_EQ(fills[0].y, 240);
    EXPECT_EQ(fills[0].width, 100);
    EXPECT_EQ(fills[0].height, 93);
    EXPECT_EQ(fills[29].x, 400);
    EXPECT_EQ(fills[29].y, 706);
    EXPECT_EQ(fills[29].width, 100);
    EXPECT_EQ(fills[29].height, 94);
}

TEST_F(ThemePickerTest, SwatchFillIgnoresTheMouse)
{
    const Rectangle cell = {100, 240, 100, 93};
    const Color teal = {26, 188, 156, 255};
    PressAt(150, 280);
    BeginDrawing();
    // The press is new in this frame, so the swatch reports the click, yet its fill stays the
    // plain palette colour where a button would turn to its pressed colour.
    EXPECT_TRUE(DrawSwatch(&state, teal, cell));
    EXPECT_TRUE(SameColor(DrawsOfKind(DRAW_RECTANGLE)[0].color, teal));
    EndDrawing();
    // Still held in the next frame: the fill stays and no click is reported.
    BeginDrawing();
    EXPECT_FALSE(DrawSwatch(&state, teal, cell));
    EXPECT_TRUE(SameColor(DrawsOfKind(DRAW_RECTANGLE)[0].color, teal));
    EndDrawing();
}

TEST_F(ThemePickerTest, ClickOnTheEdgesSelectsNothing)
{
    const Vector2 points[] = {{100, 280}, {0, 280}, {250, 240}, {250, 333}, {199.9f, 332.9f}};
    // Matches the points by position. The cell spans 100 to 200 across and 240 to 333 down, and
    // only the last point lies strictly inside it.
    const bool picks[] = {false, false, false, false, true};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "(" << points[i].x << ", " << points[i].y << ")");
        StartRecordedCalculator(&state);
        PressAt(points[i].x, points[i].y);
        BeginDrawing();
        EXPECT_EQ(DrawSwatch(&state, state.palette[0], {100, 240, 100, 93}), picks[i]);
        EndDrawing();
    }
}

// Swatch 10, (243, 156, 18), is a light theme; its border is (203, 116, 0).
TEST_F(ThemePickerTest, ClickReThemesTheLaterSwatchesAtOnceAndTheWindowNextFrame)
{
    // Kept by value, as the click replaces the state's border colour.
    const Color oldBorder = state.borderColor;
    std::strcpy(state.expression, "12");
    // The length is stored apart from the text, so it has to be set along with it.
    state.expressionLength = 2;
    std::strcpy(state.resultText, "5");
    RecordSetMouse(50, 470);  // row 2, column 0
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    RunFrame(&state);
    // A copy, because the next frame replaces the record.
    const std::vector<DrawCall> clickFrame = RecordFrameDraws();

    const Color chosen = state.palette[10];
    EXPECT_TRUE(SameColor(state.backgroundColor, chosen));
    EXPECT_TRUE(SameColor(state.textColor, Color{20, 20, 20, 255}));
    std::vector<DrawCall> clickOutlines;
    for (const DrawCall &call : clickFrame) {
        if (call.kind == DRAW_RECTANGLE_LINES) clickOutlines.push_back(call);
    }
    ASSERT_EQ(clickOutlines.size(), 30u);
    // Each channel is 40 below the swatch's own, with blue, 18, stopping at 0.
    const Color chosenBorder = {203, 116, 0, 255};
    // The picker reads the border colour as it goes through the swatches, so number 11 is the
    // first with the new one.
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        // The clicked swatch itself was outlined before its click was handled.
        EXPECT_TRUE(SameColor(clickOutlines[i].color, i <= 10 ? oldBorder : chosenBorder));
    }
    EXPECT_TRUE(SameColor(clickFrame[0].color, Color{0, 16, 90, 255}));  // cleared before the click

    RunFrame(&state);
    const std::vector<DrawCall> next = RecordFrameDraws();
    // The first draw of a frame is the clear, which now takes the chosen colour.
    EXPECT_TRUE(SameColor(next[0].color, chosen));
    for (const DrawCall &call : DrawsOfKind(DRAW_TEXT)) {
        // The result line is told from the expression by its text, "5" against "12".
        EXPECT_TRUE(SameColor(call.color, call.text == "5" ? state.resultColor : state.textColor));
    }
    // Choosing a theme changes colours only: the expression and the result stay, and the picker
    // remains open.
    EXPECT_STREQ(state.expression, "12");
    EXPECT_STREQ(state.resultText, "5");
    EXPECT_TRUE(state.showThemes);
}

TEST_F(ThemePickerTest, PressingOutsideAndDraggingOntoASwatchSelectsNothing)
{
    RecordSetMouse(250, 100);
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    RunFrame(&state);
    // Over swatch 0, with the button still down from the frame before; a held button selects
    // nothing, so the initial theme stays.
    RecordSetMouse(50, 280);
    RunFrame(&state);
    EXPECT_TRUE(SameColor(state.backgroundColor, state.palette[INITIAL_THEME]));
}

TEST_F(ThemePickerTest, HiddenPickerDrawsNothing)
{
    state.showThemes = false;
    // The keypad is on, yet nothing may be recorded, as RunPickerFrame calls the picker alone.
    state.showKeypad = true;
    RunPickerFrame();
    EXPECT_TRUE(fills.empty());
    EXPECT_TRUE(outlines.empty());
}

}  // namespace
