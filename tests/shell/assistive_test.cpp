// What a screen reader is shown of a frame, the comparison of two frames'
// views, and an assistive technology's click going through the mouse's path.
#include "assistive_pointer.h"
#include "edit/actions.h"
#include "shell/assistive_view.h"
#include "shell/frame_loop.h"
#include "support/recorded_frame.h"

#include <gtest/gtest.h>

#include <cstring>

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
    EXPECT_EQ(view.helpLines[1].y, 240 + 70);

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

// The click lands in the next frame's keypad slot, acts once, and the
// button and the user's pointer are back the frame after; a second queued
// click is pressed in the wait after the first is released.
TEST_F(FirstFrame, AnAssistiveClickIsTheMouseOnTheCellForOneFrame)
{
    RecordSetMouse(7.0f, 9.0f);
    RunFrame(&state);
    const A11yView view = [this] {
        A11yView taken;
        TakeAssistiveView(&state, false, &taken);
        return taken;
    }();
    const A11yBox seven = view.cells[ACTION_SEVEN];
    const A11yBox eight = view.cells[ACTION_EIGHT];
    ASSERT_TRUE(QueueAssistiveClick(static_cast<float>(seven.x + seven.width / 2), static_cast<float>(seven.y + seven.height / 2)));
    ASSERT_TRUE(QueueAssistiveClick(static_cast<float>(eight.x + eight.width / 2), static_cast<float>(eight.y + eight.height / 2)));
    EXPECT_STREQ(state.expression, "");

    RunFrame(&state);
    EXPECT_STREQ(state.expression, "7");
    EXPECT_EQ(state.cursor, 1);

    RunFrame(&state);  // released; the next is not pressed before the wait
    EXPECT_STREQ(state.expression, "7");
    PressQueuedAssistiveClick();  // as the frame wait does
    RunFrame(&state);
    EXPECT_STREQ(state.expression, "78");

    RunFrame(&state);  // released, nothing left
    EXPECT_STREQ(state.expression, "78");
    RunFrame(&state);
    EXPECT_STREQ(state.expression, "78");
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_FLOAT_EQ(state.mouse.x, 7.0f);
    EXPECT_FLOAT_EQ(state.mouse.y, 9.0f);
}

}  // namespace
