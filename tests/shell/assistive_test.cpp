// What a screen reader is shown of a frame, the comparison of two frames'
// views, and an assistive technology's click performed as the mouse's.
#include "edit/actions.h"
#include "shell/assistive_actions.h"
#include "shell/assistive_view.h"
#include "shell/frame_loop.h"
#include "support/recorded_frame.h"
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

A11yView ViewOf(const char *expression, int caret)
{
    A11yView view{};
    std::strcpy(view.expression, expression);
    view.expressionLength = static_cast<int>(std::strlen(expression));
    view.caret = caret;
    return view;
}

struct EditCase {
    const char *before;
    const char *after;
    int at, deleted, inserted;
};

TEST(AssistiveView, AnEditIsTheStretchBetweenTheCommonStartAndEnd)
{
    const EditCase cases[] = {
        {"12+3", "12+34", 4, 0, 1},    // typed at the end
        {"12+3", "1+3", 1, 1, 0},      // deleted in the middle
        {"", "log()", 0, 0, 5},        // the keypad's log
        {"7*6", "", 0, 3, 0},          // cleared
        {"1+1", "1+11", 3, 0, 1},      // a repeated character: put at the end, not counted twice
        {"2sqr9", "29", 1, 3, 0},      // a token deleted whole
        {"abc", "axc", 1, 1, 1},       // one character replaced
    };
    for (const EditCase &edit : cases) {
        A11yChanges changes;
        EXPECT_TRUE(CompareAssistiveViews(ViewOf(edit.before, 0), ViewOf(edit.after, 0), &changes)) << edit.before;
        EXPECT_TRUE(changes.textChanged);
        EXPECT_EQ(changes.deletedAt, edit.at) << edit.before << " -> " << edit.after;
        EXPECT_EQ(changes.insertedAt, edit.at) << edit.before << " -> " << edit.after;
        EXPECT_EQ(changes.deletedLength, edit.deleted) << edit.before << " -> " << edit.after;
        EXPECT_EQ(changes.insertedLength, edit.inserted) << edit.before << " -> " << edit.after;
        EXPECT_FALSE(changes.caretMoved || changes.resultChanged || changes.panelChanged || changes.themeChanged);
    }
}

TEST(AssistiveView, EachKindOfChangeIsToldApart)
{
    const A11yView before = ViewOf("12", 2);
    A11yChanges changes;
    EXPECT_FALSE(CompareAssistiveViews(before, before, &changes));

    A11yView after = before;
    after.caret = 1;
    ASSERT_TRUE(CompareAssistiveViews(before, after, &changes));
    EXPECT_TRUE(changes.caretMoved);
    EXPECT_FALSE(changes.textChanged);

    after = before;
    std::strcpy(after.result, "12");
    ASSERT_TRUE(CompareAssistiveViews(before, after, &changes));
    EXPECT_TRUE(changes.resultChanged);

    after = before;
    after.panel = A11Y_PANEL_HELP;
    after.theme = 3;
    after.focused = true;
    ASSERT_TRUE(CompareAssistiveViews(before, after, &changes));
    EXPECT_TRUE(changes.panelChanged && changes.themeChanged && changes.focusChanged);
    EXPECT_FALSE(changes.boxesChanged);

    after = before;
    after.windowWidth = 640;
    ASSERT_TRUE(CompareAssistiveViews(before, after, &changes));
    EXPECT_TRUE(changes.boxesChanged);
    EXPECT_FALSE(changes.textChanged || changes.caretMoved || changes.resultChanged);
}

// One frame drawn at the start size, as a screen reader would first see it.
struct FirstFrame : testing::Test {
    CalculatorState state;
    void SetUp() override
    {
        RecordReset();
        InitCalculator(&state);
        InitWindow(state.screenWidth, state.screenHeight, "Calculator");
        RunFrame(&state);
    }
};

TEST_F(FirstFrame, TheViewHasTheStartStateAndTheDrawnBoxes)
{
    std::strcpy(state.expression, "2+3");
    state.expressionLength = 3;
    state.cursor = 3;
    A11yView view;
    TakeAssistiveView(&state, true, &view);
    EXPECT_STREQ(view.expression, "2+3");
    EXPECT_EQ(view.caret, 3);
    EXPECT_EQ(view.panel, A11Y_PANEL_KEYPAD);
    EXPECT_EQ(view.theme, INITIAL_THEME);
    EXPECT_TRUE(view.focused);
    EXPECT_STREQ(view.labels[29], "=");
    // The keypad's cells at 500 x 800: columns 100 wide, rows from y 240.
    EXPECT_EQ(view.cells[0].x, 0);
    EXPECT_EQ(view.cells[0].y, 240);
    EXPECT_EQ(view.cells[0].width, 100);
    EXPECT_EQ(view.cells[0].height, 93);
    EXPECT_EQ(view.cells[29].x, 400);
    EXPECT_EQ(view.cells[29].y, 706);
    EXPECT_EQ(view.lower.y, 240);
    EXPECT_EQ(view.helpLines[1].y, 333);  // the second line as drawn, centred in its row

    // The characters follow one another from the left margin.
    A11yBox first, second;
    ASSERT_TRUE(ExpressionCharacterBox(view, 0, &first));
    ASSERT_TRUE(ExpressionCharacterBox(view, 1, &second));
    EXPECT_EQ(first.x, state.marginX);
    EXPECT_GT(first.width, 0);
    EXPECT_EQ(first.x + first.width, second.x);
    EXPECT_EQ(first.height, state.fontSize);
    EXPECT_FALSE(ExpressionCharacterBox(view, 3, &first));

    state.showKeypad = false;
    state.showThemes = true;
    state.backgroundColor = state.palette[0];
    TakeAssistiveView(&state, true, &view);
    EXPECT_EQ(view.panel, A11Y_PANEL_THEMES);
    EXPECT_EQ(view.theme, 0);
}

// A frame's draws and the state it leaves, for a click made one way or the other.
struct ClickedFrame {
    std::vector<DrawCall> draws;
    CalculatorState state;
};

// The same cell clicked with the mouse, then asked for by an assistive
// technology: the state changes alike, and the frame draws the same outlines
// (the swatches after a clicked one already in the new theme's border) and
// the same labels. Only the mouse's own hover and press fills differ.
TEST(AssistiveClick, IsPerformedWhereAMouseClickOnTheCellWouldBe)
{
    struct Case {
        bool themes;
        int cell;
    };
    const Case cases[] = {{false, ACTION_SEVEN}, {false, ACTION_LOG}, {false, ACTION_OFF},
                          {false, ACTION_CLEAR}, {true, 0},           {true, 12}, {true, 29}};
    for (const Case &click : cases) {
        ClickedFrame frames[2];
        for (int asked = 0; asked < 2; ++asked) {
            CalculatorState &state = frames[asked].state;
            StartRecordedCalculator(&state);
            InitWindow(state.screenWidth, state.screenHeight, "Calculator");
            std::strcpy(state.expression, "12");
            state.expressionLength = state.cursor = 2;
            std::strcpy(state.answerText, "5");
            state.showKeypad = !click.themes;
            state.showThemes = click.themes;
            RunFrame(&state);
            const Rectangle cell = LayOutLowerGrid(state.screenWidth, state.screenHeight).cells[click.cell];
            if (asked == 1) {
                ASSERT_TRUE(AskForCellClick(click.themes ? LOWER_PANEL_THEMES : LOWER_PANEL_KEYPAD, click.cell));
            } else {
                RecordSetMouse(cell.x + cell.width / 2.0f, cell.y + cell.height / 2.0f);
                RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
            }
            RunFrame(&state);
            frames[asked].draws = RecordFrameDraws();
            if (asked == 1) {
                EXPECT_EQ(state.mouse.x, 0.0f) << "no pointer is moved";
                EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT)) << "no button is pressed";
                EXPECT_FALSE(CellClicksWaiting());
            }
        }
        const CalculatorState &byMouse = frames[0].state;
        const CalculatorState &asked = frames[1].state;
        EXPECT_STREQ(asked.expression, byMouse.expression) << click.cell;
        EXPECT_EQ(asked.cursor, byMouse.cursor) << click.cell;
        EXPECT_EQ(asked.shouldQuit, byMouse.shouldQuit) << click.cell;
        EXPECT_TRUE(SameColor(asked.backgroundColor, byMouse.backgroundColor)) << click.cell;
        ASSERT_EQ(frames[0].draws.size(), frames[1].draws.size()) << click.cell;
        for (size_t i = 0; i < frames[0].draws.size(); ++i) {
            const DrawCall &a = frames[0].draws[i];
            const DrawCall &b = frames[1].draws[i];
            EXPECT_EQ(a.kind, b.kind);
            if (a.kind == DRAW_RECTANGLE_LINES || a.kind == DRAW_TEXT) {
                EXPECT_TRUE(SameColor(a.color, b.color)) << "draw " << i << " of cell " << click.cell;
                EXPECT_EQ(a.text, b.text);
            }
        }
    }
}

// One click a frame, in the order asked; a click for a panel that is not
// shown when its frame comes does nothing and is gone.
TEST_F(FirstFrame, AskedClicksAreOneAFrameAndOnlyOnThePanelShown)
{
    ASSERT_TRUE(AskForCellClick(LOWER_PANEL_KEYPAD, ACTION_SEVEN));
    ASSERT_TRUE(AskForCellClick(LOWER_PANEL_KEYPAD, ACTION_EIGHT));
    ASSERT_TRUE(AskForCellClick(LOWER_PANEL_THEMES, 0));
    ASSERT_TRUE(AskForCellClick(LOWER_PANEL_KEYPAD, ACTION_NINE));
    EXPECT_FALSE(AskForCellClick(LOWER_PANEL_KEYPAD, GRID_CELL_COUNT));
    EXPECT_FALSE(AskForCellClick(LOWER_PANEL_KEYPAD, -1));
    const Color background = state.backgroundColor;

    RunFrame(&state);
    EXPECT_STREQ(state.expression, "7");
    RunFrame(&state);
    EXPECT_STREQ(state.expression, "78");
    RunFrame(&state);  // the swatch's: the keypad is shown
    EXPECT_STREQ(state.expression, "78");
    EXPECT_TRUE(SameColor(state.backgroundColor, background));
    RunFrame(&state);
    EXPECT_STREQ(state.expression, "789");
    EXPECT_FALSE(CellClicksWaiting());
    RunFrame(&state);
    EXPECT_STREQ(state.expression, "789");
}

}  // namespace
