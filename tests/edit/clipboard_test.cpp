/*
 * Copy and paste in whole frames at 500 x 800: which keys and buttons now
 * copy or ask for a selection, that the keys and clicks that acted before
 * still do just that, texts arriving, and the pointer's shape.
 */
#include "edit/clipboard.h"

#include "shell/frame_loop.h"
#include "edit_fixture.h"

#include <ostream>
#include <vector>

namespace {

// The recorder's clock stands at NOW while a test's frames run, and lastEditTime starts at BEFORE.
// A frame that counts as an edit leaves NOW there and one that does not leaves BEFORE, so the two
// must differ.
constexpr double NOW = 5.0;
constexpr double BEFORE = 4.0;

// At 500 x 800: the expression line is 18 < y < 108, the result line
// 132 < y < 222, the keypad below y 240.
constexpr float EXPRESSION_Y = 60.0f;
// Far enough inside the result line that the pointer test can move 10 further down, to 190, and
// still be on it.
constexpr float RESULT_Y = 180.0f;
constexpr float KEYPAD_Y = 500.0f;
constexpr float LEFT_X = 30.0f;  // on the first character's left two thirds

// Each test starts from "12+3" with the caret at 4, after the last character, and with no result
// shown. A test that needs a result writes state.resultText itself.
class ClipboardTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // The display's metrics, which the hit tests use; marginX follows
        // charWidth a frame later.
        RunFrame(&state);
        RunFrame(&state);
        // The clock and the text are set only after the two settling frames, so nothing those
        // frames did to the state reaches a test.
        RecordSetTime(NOW);
        SetExpression(&state, "12+3", 4);
        state.lastEditTime = BEFORE;
    }

    // Only sets the input that the next RunFrame will see. The button is not released here, so a
    // test that runs more frames has to release it itself.
    void Click(int button, float x, float y)
    {
        RecordSetMouse(x, y);
        RecordSetMouseButton(button, true);
    }

    // The text shown on the expression line in the last frame.
    std::string ShownExpression() const
    {
        // Takes the first text drawn in the frame, which is the expression only as long as it is
        // drawn before the result and the key labels. A frame without any text gives an empty
        // string.
        const std::vector<DrawCall> texts = DrawsOfKind(DRAW_TEXT);
        return texts.empty() ? std::string() : texts.front().text;
    }
};

// Copying and pasting need our layer's additions; against a raylib without
// them the calculator neither copies nor pastes.
#ifdef CALC_LAYER_EXTENSIONS
struct InputCase {
    const char *name;
    // Put on the result line before the frame; empty means there is nothing to copy.
    const char *result;
    std::vector<int> held;     // down since an earlier frame
    std::vector<int> pressed;  // go down in this frame
    int button;                // -1: none
    // The pointer is placed here even when no button is pressed.
    float x, y;
    std::vector<std::string> copied;
    std::vector<int> requests;
    // Expression and caret expected after the frame; "12+3" with 4 means that nothing moved or
    // changed.
    const char *expression;
    int cursor;
    // Also true where the text stays the same: placing the caret by a click counts, and so does
    // Delete at the end of the text.
    bool edited;  // lastEditTime set
};

// GoogleTest finds this by the argument's type and shows the row's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << c.name;
}

using InputTableTest = CaseTable<ClipboardTest, InputCase>;

// Each row takes two frames: the first only brings the held keys down, the second has the row's
// own presses and click. Between them the state is put back, so the checks see the second frame
// alone.
TEST_P(InputTableTest, WhatActs)
{
    const InputCase &c = GetParam();
    std::snprintf(state.resultText, sizeof state.resultText, "%s", c.result);
    for (int key : c.held) RecordQueueKey(key);
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, false);
    RecordSetMouseButton(MOUSE_BUTTON_MIDDLE, false);
    RecordSetMouseButton(MOUSE_BUTTON_RIGHT, false);
    state.shouldQuit = false;
    // The held keys' own frame; what they do there is not this row's business.
    RunFrame(&state);
    // Held keys may already have acted: Left Control, for one, clears both the expression and the
    // result as it goes down. Without this the LeftControlV row would find an empty expression.
    SetExpression(&state, "12+3", 4);
    state.lastEditTime = BEFORE;
    std::snprintf(state.resultText, sizeof state.resultText, "%s", c.result);
    // Drops copies and paste requests recorded during the held keys' frame, which would otherwise
    // be counted as this row's.
    RecordSelectionReset();
    state.mouseCursor = MOUSE_CURSOR_DEFAULT;

    for (int key : c.pressed) RecordQueueKey(key);
    if (c.button >= 0) Click(c.button, c.x, c.y);
    else RecordSetMouse(c.x, c.y);
    RunFrame(&state);

    // Both lists are compared whole, so a second copy or a repeated request fails just like a
    // missing one.
    EXPECT_EQ(RecordCopiedTexts(), c.copied);
    EXPECT_EQ(RecordPasteRequests(), c.requests);
    EXPECT_EQ(Expression(state), c.expression);
    EXPECT_EQ(state.cursor, c.cursor);
    EXPECT_EQ(state.lastEditTime, c.edited ? NOW : BEFORE);
}

const std::vector<int> NONE = {};
const std::vector<int> CLIPBOARD = {PASTE_CLIPBOARD};
const std::vector<int> PRIMARY = {PASTE_PRIMARY};

// The key rows keep the pointer over the keypad, away from both text lines. The edge row clicks at
// exactly y 132, which is outside because the line's bounds are exclusive. With Right Control and
// Shift both held, Insert copies and does not paste. A middle click on the expression puts the
// caret at 0 and asks for the primary selection in the same frame; the text itself comes in a
// later one.
INSTANTIATE_TEST_SUITE_P(Rows, InputTableTest, ::testing::Values(
    InputCase{"LeftClickOnResult", "15", {}, {}, MOUSE_BUTTON_LEFT, 250.0f, RESULT_Y, {"15"}, NONE, "12+3", 4, false},
    InputCase{"LeftClickOnError", MESSAGE_WRONG_FORMAT, {}, {}, MOUSE_BUTTON_LEFT, 250.0f, RESULT_Y,
              {MESSAGE_WRONG_FORMAT}, NONE, "12+3", 4, false},
    InputCase{"LeftClickOnEmptyResultLine", "", {}, {}, MOUSE_BUTTON_LEFT, 250.0f, RESULT_Y, {}, NONE, "12+3", 4,
              false},
    InputCase{"LeftClickOnResultLineEdge", "15", {}, {}, MOUSE_BUTTON_LEFT, 250.0f, 132.0f, {}, NONE, "12+3", 4, false},
    InputCase{"RightClickOnResult", "15", {}, {}, MOUSE_BUTTON_RIGHT, 250.0f, RESULT_Y, {}, NONE, "12+3", 4, false},
    InputCase{"CopyKey", "15", {}, {KEY_COPY}, -1, 250.0f, KEYPAD_Y, {"15"}, NONE, "12+3", 4, false},
    InputCase{"CopyKeyWithoutResult", "", {}, {KEY_COPY}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4, false},
    InputCase{"LeftShiftInsert", "15", {KEY_LEFT_SHIFT}, {KEY_INSERT}, -1, 250.0f, KEYPAD_Y, {}, CLIPBOARD, "12+3", 4,
              false},
    InputCase{"RightShiftInsert", "15", {KEY_RIGHT_SHIFT}, {KEY_INSERT}, -1, 250.0f, KEYPAD_Y, {}, CLIPBOARD, "12+3",
              4, false},
    InputCase{"ShiftAndInsertInOneFrame", "15", {}, {KEY_LEFT_SHIFT, KEY_INSERT}, -1, 250.0f, KEYPAD_Y, {}, CLIPBOARD,
              "12+3", 4, false},
    InputCase{"InsertAlone", "15", {}, {KEY_INSERT}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4, false},
    InputCase{"PasteKey", "15", {}, {KEY_PASTE}, -1, 250.0f, KEYPAD_Y, {}, CLIPBOARD, "12+3", 4, false},
    // Right Control stands in for the Copy and Paste keys; Left Control does not.
    InputCase{"RightControlC", "15", {KEY_RIGHT_CONTROL}, {KEY_C}, -1, 250.0f, KEYPAD_Y, {"15"}, NONE, "12+3", 4,
              false},
    InputCase{"RightControlInsert", "15", {KEY_RIGHT_CONTROL}, {KEY_INSERT}, -1, 250.0f, KEYPAD_Y, {"15"}, NONE,
              "12+3", 4, false},
    InputCase{"RightControlAndCInOneFrame", "15", {}, {KEY_RIGHT_CONTROL, KEY_C}, -1, 250.0f, KEYPAD_Y, {"15"}, NONE,
              "12+3", 4, false},
    InputCase{"RightControlShiftInsertCopies", "15", {KEY_RIGHT_CONTROL, KEY_LEFT_SHIFT}, {KEY_INSERT}, -1, 250.0f,
              KEYPAD_Y, {"15"}, NONE, "12+3", 4, false},
    InputCase{"RightControlCWithoutResult", "", {KEY_RIGHT_CONTROL}, {KEY_C}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3",
              4, false},
    InputCase{"RightControlV", "15", {KEY_RIGHT_CONTROL}, {KEY_V}, -1, 250.0f, KEYPAD_Y, {}, CLIPBOARD, "12+3", 4,
              false},
    InputCase{"RightControlAlone", "15", {}, {KEY_RIGHT_CONTROL}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4, false},
    InputCase{"CAlone", "15", {}, {KEY_C}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4, false},
    InputCase{"VAlone", "15", {}, {KEY_V}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4, false},
    InputCase{"LeftControlV", "15", {KEY_LEFT_CONTROL}, {KEY_V}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4, false},
    InputCase{"LeftControlInsert", "15", {KEY_LEFT_CONTROL}, {KEY_INSERT}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4,
              false},
    InputCase{"MiddleClickOnExpression", "15", {}, {}, MOUSE_BUTTON_MIDDLE, LEFT_X, EXPRESSION_Y, {}, PRIMARY, "12+3",
              0, true},
    InputCase{"MiddleClickOnResult", "15", {}, {}, MOUSE_BUTTON_MIDDLE, 250.0f, RESULT_Y, {}, NONE, "12+3", 4, false},
    InputCase{"MiddleClickOnKeypad", "15", {}, {}, MOUSE_BUTTON_MIDDLE, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4, false},
    // What acted before acts as before, and nothing more.
    InputCase{"LeftClickOnExpression", "15", {}, {}, MOUSE_BUTTON_LEFT, LEFT_X, EXPRESSION_Y, {}, NONE, "12+3", 0,
              true},
    InputCase{"ShiftLeftClickOnExpression", "15", {KEY_LEFT_SHIFT}, {}, MOUSE_BUTTON_LEFT, LEFT_X, EXPRESSION_Y, {},
              NONE, "12+3", 0, true},
    InputCase{"LeftControl", "15", {}, {KEY_LEFT_CONTROL}, -1, 250.0f, KEYPAD_Y, {}, NONE, "", 0, true},
    InputCase{"ShiftLeftControl", "15", {KEY_LEFT_SHIFT}, {KEY_LEFT_CONTROL}, -1, 250.0f, KEYPAD_Y, {}, NONE, "", 0,
              true},
    InputCase{"ShiftDelete", "15", {KEY_LEFT_SHIFT}, {KEY_DELETE}, -1, 250.0f, KEYPAD_Y, {}, NONE, "12+3", 4, true}));

TEST_F(ClipboardTest, ATextIsPastedAtTheCaretAndShownInTheFrameItArrives)
{
    // Between "12" and "+3". The space and the newline around the pasted text are dropped, so
    // three characters go in: "124*5+3", with the caret at 2 + 3 = 5.
    state.cursor = 2;
    RecordPasteArrives(" 4*5\n");
    RunFrame(&state);
    EXPECT_EQ(Expression(state), "124*5+3");
    EXPECT_EQ(state.cursor, 5);
    EXPECT_EQ(state.lastEditTime, NOW);
    EXPECT_EQ(ShownExpression(), "124*5+3");
    // Given once: the next frame has no paste.
    RunFrame(&state);
    EXPECT_EQ(Expression(state), "124*5+3");
}

TEST_F(ClipboardTest, ARefusedPasteChangesNothingNotEvenTheBlink)
{
    // The texts share one state without a reset, which works because each must leave it as it was.
    // White space is dropped around a text, as the test above shows, but "2 3\n4" has it between
    // digits and is refused.
    for (const char *refused : {"1,5", "logx", "2 3\n4", "\t\n"}) {
        RecordPasteArrives(refused);
        RunFrame(&state);
        EXPECT_EQ(Expression(state), "12+3") << refused;
        EXPECT_EQ(state.cursor, 4);
        EXPECT_EQ(state.lastEditTime, BEFORE);
    }
}

// A NUL from another program must not cut the text short and let "2" in.
TEST_F(ClipboardTest, ATextWithANulInsideIsRefusedWhole)
{
    // The length is given because a string built from the bare literal would end at the NUL and
    // hold just "2", a text that could be pasted.
    RecordPasteArrives(std::string("2\0x", 3));
    RunFrame(&state);
    EXPECT_EQ(Expression(state), "12+3");
}

TEST_F(ClipboardTest, AMiddleClickPastesThePrimarySelectionWhereItPlacedTheCaret)
{
    // The first frame places the caret at 0 and sends the request; the answer is played in the
    // second, which must insert at that caret: "7*" before "12+3", caret at 2.
    Click(MOUSE_BUTTON_MIDDLE, LEFT_X, EXPRESSION_Y);
    RunFrame(&state);
    // The frame that brings the text must not see the button still down.
    RecordSetMouseButton(MOUSE_BUTTON_MIDDLE, false);
    ASSERT_EQ(RecordPasteRequests(), PRIMARY);
    RecordPasteArrives("7*");
    RunFrame(&state);
    EXPECT_EQ(Expression(state), "7*12+3");
    EXPECT_EQ(state.cursor, 2);
}

#endif

// Ctrl+C as a user of other programs presses it: Left Control clears.
TEST_F(ClipboardTest, ControlCStillClears)
{
    // With a result present a copy would have something to take, so the empty list of copies below
    // really shows that none was made.
    std::snprintf(state.resultText, sizeof state.resultText, "%s", "15");
    RecordQueueKey(KEY_LEFT_CONTROL);
    // Arrives in the same frame as Left Control and must not be left behind in the cleared
    // expression.
    RecordQueueChar('c');
    RunFrame(&state);
    EXPECT_EQ(Expression(state), "");
    EXPECT_STREQ(state.resultText, "");
    EXPECT_TRUE(RecordCopiedTexts().empty());
    EXPECT_TRUE(RecordPasteRequests().empty());
}

TEST_F(ClipboardTest, ThePointerShowsWhereAClickActsAndChangesOnlyWhenItMust)
{
    std::snprintf(state.resultText, sizeof state.resultText, "%s", "15");
    const struct {
        float y;
        int shape;
    } path[] = {{RESULT_Y, MOUSE_CURSOR_POINTING_HAND}, {RESULT_Y + 10.0f, MOUSE_CURSOR_POINTING_HAND},
                {EXPRESSION_Y, MOUSE_CURSOR_IBEAM},      {KEYPAD_Y, MOUSE_CURSOR_DEFAULT},
                {RESULT_Y, MOUSE_CURSOR_POINTING_HAND},  {10.0f, MOUSE_CURSOR_DEFAULT}};
    for (const auto &step : path) {
        RecordSetMouse(250.0f, step.y);
        RunFrame(&state);
        EXPECT_EQ(state.mouseCursor, step.shape) << step.y;
    }
    // Six steps but five changes: the second step stays on the result line, so the shape is not
    // set again. The last step, at y 10, is above the expression line.
    const std::vector<int> changes = {MOUSE_CURSOR_POINTING_HAND, MOUSE_CURSOR_IBEAM, MOUSE_CURSOR_DEFAULT,
                                      MOUSE_CURSOR_POINTING_HAND, MOUSE_CURSOR_DEFAULT};
    EXPECT_EQ(RecordPointerShapes(), changes);
}

TEST_F(ClipboardTest, WithoutAResultTheResultLineIsNoPlaceToClick)
{
    RecordSetMouse(250.0f, RESULT_Y);
    RunFrame(&state);
    EXPECT_EQ(state.mouseCursor, MOUSE_CURSOR_DEFAULT);
    // The pointer already had the default shape, so it must not be set even once.
    EXPECT_TRUE(RecordPointerShapes().empty());
}

TEST_F(ClipboardTest, NothingDrawnChanges)
{
    std::snprintf(state.resultText, sizeof state.resultText, "%s", "15");
    // The first frame has the pointer on the expression, the second a click that acts on the
    // result. The clock is not moved between them, so the caret's blink cannot make them differ.
    RecordSetMouse(250.0f, EXPRESSION_Y);
    RunFrame(&state);
    const std::vector<DrawCall> before = RecordFrameDraws();
    Click(MOUSE_BUTTON_LEFT, 250.0f, RESULT_Y);
    RunFrame(&state);
    const std::vector<DrawCall> after = RecordFrameDraws();
    // Has to stop the test on a mismatch, since the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].kind, after[i].kind);
        EXPECT_EQ(before[i].text, after[i].text);
        EXPECT_EQ(before[i].x, after[i].x);
        EXPECT_EQ(before[i].y, after[i].y);
        EXPECT_TRUE(SameColor(before[i].color, after[i].color));
    }
}

}  // namespace
