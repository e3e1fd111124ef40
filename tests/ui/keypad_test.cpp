/*
 * Button pad: the grid at several window sizes, label sizes and placement,
 * hover, pressed and click on and off the cell edges, and the frame in which
 * a click shows.
 */
#include "screen_frames.h"
#include "ui/keypad.h"

#include <gtest/gtest.h>

namespace {

// One button's three draws, in the order in which the keypad issues them.
struct ButtonDraws {
    DrawCall fill, outline, label;
};

// One frame of the keypad alone; the thirty buttons in index order.
std::vector<ButtonDraws> RunKeypadFrame(CalculatorState *state)
{
    BeginDrawing();
    DrawKeypad(state);
    std::vector<ButtonDraws> buttons;
    const std::vector<DrawCall> &draws = RecordFrameDraws();
    // Reads the record in steps of three. Adding 2 to i, rather than subtracting it from the
    // unsigned size, keeps an empty record from wrapping around: 2 < 0 fails at once and the
    // result is empty, which the hidden keypad test relies on.
    for (size_t i = 0; i + 2 < draws.size(); i += 3) {
        buttons.push_back({draws[i], draws[i + 1], draws[i + 2]});
    }
    EndDrawing();
    return buttons;
}

enum ButtonState { BUTTON_UP, BUTTON_HELD, BUTTON_PRESSED_NOW };

// Holding means the button went down in an earlier frame.
void SetLeftButton(ButtonState button)
{
    // Releasing first makes the press below a fresh one even if an earlier case left the button
    // down.
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, false);
    if (button == BUTTON_UP) return;
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    // The empty frame uses up the press, so the next frame sees a button that is down but was not
    // just pressed.
    if (button == BUTTON_HELD) {
        BeginDrawing();
        EndDrawing();
    }
}

class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override { StartRecordedCalculator(&state); }

    // Sets the size in the state as well as in the recording layer, because RunKeypadFrame calls
    // the panel directly and skips the frame loop, which otherwise brings the window size into the
    // state.
    void SetWindow(int width, int height)
    {
        state.screenWidth = width;
        state.screenHeight = height;
        RecordSetWindowSize(width, height);
    }

    CalculatorState state;
};

// Expected pixels for one window size: the button at an index takes its x and width from column
// index % 5, and its y and height from row index / 5.
struct GridCase {
    int width, height;
    int columnX[5], columnWidth[5];
    int rowY[6], rowHeight[6];
    int labelSize;
};

TEST_F(KeypadTest, ButtonsTileTheLowerSeventyPercent)
{
    // Sizes are differences between truncated edges, so neighbours meet without gaps. At 500 x 800
    // the rows are 560 / 6 = 93.33 high; row 2 runs from 426.67 to 520, giving y 426 and height
    // 94, while row 0 gets 93. The label size is half the row height cut down to tens: 46.67
    // becomes 40, and the 9.3 of the 160-pixel window becomes 0.
    const GridCase cases[] = {
        {500, 800, {0, 100, 200, 300, 400}, {100, 100, 100, 100, 100},
         {240, 333, 426, 520, 613, 706}, {93, 93, 94, 93, 93, 94}, 40},
        {100, 160, {0, 20, 40, 60, 80}, {20, 20, 20, 20, 20},
         {48, 66, 85, 104, 122, 141}, {18, 19, 19, 18, 19, 19}, 0},
        // 0.7 * 161 leaves a grid top of 48.3: drawn from 48, 112 pixels high.
        {333, 161, {0, 66, 133, 199, 266}, {66, 67, 66, 67, 67},
         {48, 66, 85, 104, 122, 141}, {18, 19, 19, 18, 19, 19}, 0},
    };
    for (const GridCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SetWindow(c.width, c.height);
        const std::vector<ButtonDraws> buttons = RunKeypadFrame(&state);
        ASSERT_EQ(buttons.size(), 30u);
        for (int index = 0; index < 30; ++index) {
            SCOPED_TRACE(index);
            const int row = index / 5;
            const int column = index % 5;
            const ButtonDraws &b = buttons[index];
            ASSERT_EQ(b.fill.kind, DRAW_RECTANGLE);
            ASSERT_EQ(b.outline.kind, DRAW_RECTANGLE_LINES);
            ASSERT_EQ(b.label.kind, DRAW_TEXT);
            EXPECT_EQ(b.fill.x, c.columnX[column]);
            EXPECT_EQ(b.fill.width, c.columnWidth[column]);
            EXPECT_EQ(b.fill.y, c.rowY[row]);
            EXPECT_EQ(b.fill.height, c.rowHeight[row]);
            EXPECT_TRUE(SameColor(b.fill.color, state.buttonColor));
            EXPECT_EQ(b.outline.x, b.fill.x);
            EXPECT_EQ(b.outline.y, b.fill.y);
            EXPECT_EQ(b.outline.width, b.fill.width);
            EXPECT_EQ(b.outline.height, b.fill.height);
            EXPECT_TRUE(SameColor(b.outline.color, state.borderColor));
            EXPECT_EQ(b.label.text, state.buttonLabels[index]);
            EXPECT_EQ(b.label.fontSize, c.labelSize);
            EXPECT_TRUE(SameColor(b.label.color, state.textColor));
        }
    }
}

struct LabelCase {
    Rectangle cell;
    const char *label;
    int labelSize, x, y;
};

TEST_F(KeypadTest, LabelIsCentredAtHalfTheCellHeightInTens)
{
    // Offsets are half the space left over, truncated. In the first row x is (100 - 20) / 2 = 40
    // and y is 426 + (94 - 40) / 2 = 453. Heights 19.9 and 20 lie on either side of a step, as
    // half of them is 9.95 and 10, giving sizes 0 and 10. For "sqr", (12 - 17) / 2 is -2.5, drawn
    // at -2.
    const LabelCase cases[] = {
        // "7" measures 20 at size 40.
        {{0, 426, 100, 94}, "7", 40, 40, 453},
        {{0, 240, 100, 19}, "7", 0, 47, 249},       // measured at 10, placed as size 0
        {{0, 240, 100, 19.9f}, "7", 0, 47, 249},
        {{0, 240, 100, 20}, "7", 10, 47, 245},
        {{0, 240, 100, 39}, "7", 10, 47, 254},
        {{0, 240, 100, 40}, "7", 20, 45, 250},
        {{0, 240, 100, 59}, "7", 20, 45, 259},
        {{0, 240, 100, 60}, "7", 30, 42, 255},
        // "sqr" measures 17 at size 10: wider than a 12-pixel cell, it spreads
        // over both edges, the offset truncated toward zero.
        {{0, 48, 12, 20}, "sqr", 10, -2, 53},
        {{0, 48.3f, 12, 20}, "sqr", 10, -2, 53},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << " in " << c.cell.width << " x " << c.cell.height);
        BeginDrawing();
        DrawButton(&state, c.label, c.cell);
        const std::vector<DrawCall> texts = DrawsOfKind(DRAW_TEXT);
        EndDrawing();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].fontSize, c.labelSize);
        EXPECT_EQ(texts[0].x, c.x);
        EXPECT_EQ(texts[0].y, c.y);
    }
}

enum Fill { FILL_IDLE, FILL_HOVER, FILL_PRESSED };

// Looks the colour up in the state at the time of the check, so the cases name a role and do not
// depend on the theme's actual values.
Color FillColor(const CalculatorState &state, Fill fill)
{
    switch (fill) {
    case FILL_IDLE: return state.buttonColor;
    case FILL_HOVER: return state.buttonHoverColor;
    case FILL_PRESSED: return state.buttonPressedColor;
    }
    // Reached only by a value outside the three enumerators, since each of those returns above.
    return Color{};
}

struct PointerCase {
    float x, y;
    ButtonState button;
    Fill fill;
    bool clicked;
};

// The button at (100, 240), 100 x 93: a mouse on any of its edges is outside.
TEST_F(KeypadTest, HoverPressAndClickNeedTheMouseStrictlyInside)
{
    // The right edge is at x = 200 and the bottom edge at y = 333, so the fractional points below
    // lie just inside and the whole-number ones exactly on an edge.
    const Rectangle cell = {100, 240, 100, 93};
    const PointerCase cases[] = {
        {150, 280, BUTTON_UP, FILL_HOVER, false},
        {150, 280, BUTTON_HELD, FILL_PRESSED, false},
        {150, 280, BUTTON_PRESSED_NOW, FILL_PRESSED, true},
        {100.5f, 240.5f, BUTTON_PRESSED_NOW, FILL_PRESSED, true},
        {199.9f, 332.9f, BUTTON_PRESSED_NOW, FILL_PRESSED, true},
        {100, 280, BUTTON_PRESSED_NOW, FILL_IDLE, false},
        {200, 280, BUTTON_PRESSED_NOW, FILL_IDLE, false},
        {150, 240, BUTTON_PRESSED_NOW, FILL_IDLE, false},
        {150, 333, BUTTON_PRESSED_NOW, FILL_IDLE, false},
        {100, 240, BUTTON_UP, FILL_IDLE, false},
        {50, 100, BUTTON_HELD, FILL_IDLE, false},
    };
    for (const PointerCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") button " << c.button);
        // Starts each case from a fresh state, so a press or a colour from the case before cannot
        // carry over.
        StartRecordedCalculator(&state);
        // Must come before BeginDrawing, because the held case runs a whole empty frame of its
        // own.
        SetLeftButton(c.button);
        // DrawButton is called without the frame loop, so the pointer goes straight into the
        // state.
        state.mouse = {c.x, c.y};
        BeginDrawing();
        const bool clicked = DrawButton(&state, "8", cell);
        const std::vector<DrawCall> fills = DrawsOfKind(DRAW_RECTANGLE);
        EndDrawing();
        EXPECT_EQ(clicked, c.clicked);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_TRUE(SameColor(fills[0].color, FillColor(state, c.fill)));
    }
}

TEST_F(KeypadTest, HoverTestUsesTheGridTopWithItsFraction)
{
    SetWindow(500, 161);
    // The grid top is 0.3 * 161 = 48.3, though it is drawn from 48. A mouse at 48.2 is over the
    // first drawn pixel row yet still above the button; 48.4 is inside it.
    state.mouse = {50, 48.2f};
    EXPECT_TRUE(SameColor(RunKeypadFrame(&state)[0].fill.color, state.buttonColor));
    state.mouse = {50, 48.4f};
    EXPECT_TRUE(SameColor(RunKeypadFrame(&state)[0].fill.color, state.buttonHoverColor));
}

// A press on a shared edge, at x = 0 or on the grid's top hovers no button.
TEST_F(KeypadTest, MouseOnGridEdgesHoversNothing)
{
    // The points are a shared column edge, the window's left edge, the grid top, another column
    // edge at x = 300 and the window's right edge.
    const Vector2 points[] = {{100, 450}, {0, 450}, {250, 240}, {300, 333}, {500, 450}};
    for (const Vector2 point : points) {
        SCOPED_TRACE(testing::Message() << "(" << point.x << ", " << point.y << ")");
        // Pressed anew for each point, since the frame run for the previous point has used up its
        // press.
        SetLeftButton(BUTTON_PRESSED_NOW);
        state.mouse = point;
        for (const ButtonDraws &b : RunKeypadFrame(&state)) {
            EXPECT_TRUE(SameColor(b.fill.color, state.buttonColor));
        }
    }
}

TEST_F(KeypadTest, HiddenKeypadDrawsNothing)
{
    state.showKeypad = false;
    state.showThemes = true;
    EXPECT_TRUE(RunKeypadFrame(&state).empty());
}

// The "7" button is index 10: (0, 426) to (100, 520) at 500 x 800.
constexpr float SEVEN_X = 50;
constexpr float SEVEN_Y = 470;

TEST_F(KeypadTest, ClickInsertsOnceAndShowsInTheNextFrame)
{
    RecordSetMouse(SEVEN_X, SEVEN_Y);
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    RunFrame(&state);
    EXPECT_STREQ(state.expression, "7");
    // Drawn before the keypad handled the click.
    EXPECT_EQ(DrawsOfKind(DRAW_TEXT)[0].text, "");

    // Holding the button shows the pressed fill but acts no more.
    RunFrames(&state, 3);
    EXPECT_STREQ(state.expression, "7");
    EXPECT_EQ(DrawsOfKind(DRAW_TEXT)[0].text, "7");
    // In a whole frame the first filled rectangle is the caret, so button 10 is found at 1 + 10.
    EXPECT_TRUE(SameColor(DrawsOfKind(DRAW_RECTANGLE)[1 + 10].color, state.buttonPressedColor));

    RecordSetMouseButton(MOUSE_BUTTON_LEFT, false);
    RunFrame(&state);
    EXPECT_STREQ(state.expression, "7");
}

TEST_F(KeypadTest, KeypadClicksEvaluateAndTheResultShowsOneFrameLater)
{
    // "7", "+" (index 23) and "8" (index 11), a press and a release each.
    const Vector2 clicks[] = {{SEVEN_X, SEVEN_Y}, {350, 650}, {150, 470}};
    for (const Vector2 click : clicks) {
        RecordSetMouse(click.x, click.y);
        RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
        RunFrame(&state);
        // The frame with the button up lets the next press count as new; after the last click it
        // also lets the finished expression be drawn.
        RecordSetMouseButton(MOUSE_BUTTON_LEFT, false);
        RunFrame(&state);
    }
    EXPECT_EQ(DrawsOfKind(DRAW_TEXT)[0].text, "7+8");

    RecordSetMouse(450, 750);  // "=", index 29
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    RunFrame(&state);
    EXPECT_STREQ(state.resultText, "15");
    // The second text is the result line. It is drawn even when empty, so the index holds before
    // and after the evaluation.
    EXPECT_EQ(DrawsOfKind(DRAW_TEXT)[1].text, "");
    RunFrame(&state);
    // Copied, because the vector it comes from is gone at the end of the statement.
    const DrawCall result = DrawsOfKind(DRAW_TEXT)[1];
    EXPECT_EQ(result.text, "15");
    // The result is right-aligned: its measured width at size 90 is taken back from the window
    // width less the margin of 27.
    EXPECT_EQ(result.x, 500 - 27 - MeasureText("15", 90));
    EXPECT_EQ(result.y, 132);
    EXPECT_TRUE(SameColor(result.color, state.resultColor));
}

TEST_F(KeypadTest, PressingOutsideAndDraggingOntoAButtonDoesNothing)
{
    // Above the grid top at 240, so the press lands on no button and is used up by this frame.
    RecordSetMouse(250, 100);
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    RunFrame(&state);
    RecordSetMouse(SEVEN_X, SEVEN_Y);
    RunFrame(&state);
    // The fill follows the held button and looks pressed, while inserting needs a press that
    // begins in the same frame.
    EXPECT_TRUE(SameColor(DrawsOfKind(DRAW_RECTANGLE)[1 + 10].color, state.buttonPressedColor));
    EXPECT_STREQ(state.expression, "");
}

TEST_F(KeypadTest, OffEndsTheLoopAfterAWholeFrame)
{
    RecordSetMouse(450, 280);  // "off", index 4
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    RunFrame(&state);
    EXPECT_TRUE(state.shouldQuit);
    // "off" is in the first row, so a full count shows that the 25 buttons after it were still
    // drawn once the quit flag was set.
    EXPECT_EQ(DrawsOfKind(DRAW_RECTANGLE_LINES).size(), 30u);
}

}  // namespace
