/*
 * Mouse caret placement: the hit test on the expression line, the thirds of
 * each character's real default-font width, and the snap to token ends.
 */
#include "edit/mouse_caret.h"

#include "shell/frame_loop.h"
#include "edit_fixture.h"

#include <ostream>

namespace {

constexpr double NOW = 3.0;
constexpr float LINE_Y = 15.0f;  // inside the line: marginY 5, fontSize 20

class MouseCaretTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        state.fontSize = 20;
        state.marginX = 10;
        state.marginY = 5;
        state.displayWidth = 300;
        state.scrollOffset = 0;
        state.lastEditTime = 1.0;
        RecordSetTime(NOW);
    }

    // A fresh press of the left button with the mouse at (x, y).
    void Click(float x, float y)
    {
        state.mouse = {x, y};
        RecordSetMouseButton(MOUSE_BUTTON_LEFT, false);
        RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
        PlaceCursorWithMouse(&state);
    }

    // The smallest click position along the text that the scan resolves to
    // boundary k (k > 0): the threshold of character k - 1.
    int ClickXForBoundary(const std::string &text, int k) const
    {
        const int width = MeasureText(text.substr(0, static_cast<size_t>(k)).c_str(), state.fontSize);
        const int before = k > 1 ? MeasureText(text.substr(0, static_cast<size_t>(k - 1)).c_str(), state.fontSize) : 0;
        return width - (width - before) / 3;
    }
};

// At size 20 the default font gives "1" 4 pixels and "12" 16, so the
// thresholds are 4 - 4/3 = 3 and 16 - 12/3 = 12.
TEST_F(MouseCaretTest, PrefixWidthsOfTheThresholdRows)
{
    EXPECT_EQ(MeasureText("1", 20), 4);
    EXPECT_EQ(MeasureText("12", 20), 16);
}

struct ThresholdCase {
    float mouseX;
    int scrollOffset;
    int expected;
};

void PrintTo(const ThresholdCase &c, std::ostream *os)
{
    *os << "x " << c.mouseX << ", scroll " << c.scrollOffset;
}

using ThresholdTest = CaseTable<MouseCaretTest, ThresholdCase>;

TEST_P(ThresholdTest, LeftTwoThirdsBeforeRightThirdAfter)
{
    const ThresholdCase &c = GetParam();
    SetExpression(&state, "12", 1);
    state.scrollOffset = c.scrollOffset;
    Click(c.mouseX, LINE_Y);
    EXPECT_EQ(state.cursor, c.expected);
    EXPECT_EQ(state.lastEditTime, NOW);
}

// mouseX is marginX (10) plus the click position along the text.
INSTANTIATE_TEST_SUITE_P(Rows, ThresholdTest, ::testing::Values(
    ThresholdCase{0.5f, 0, 0},     // left margin
    ThresholdCase{10.0f, 0, 0},
    ThresholdCase{12.0f, 0, 0},
    ThresholdCase{12.9f, 0, 0},    // 2.9 truncates to 2
    ThresholdCase{13.0f, 0, 1},
    ThresholdCase{21.0f, 0, 1},
    ThresholdCase{22.0f, 0, 2},
    ThresholdCase{299.5f, 0, 2},   // anywhere right of the last threshold
    ThresholdCase{10.0f, 3, 1},    // scrolled: the same spot is later in the text
    ThresholdCase{10.0f, 12, 2},
    ThresholdCase{1.0f, 12, 1}));

struct MissCase {
    float x;
    float y;
};

void PrintTo(const MissCase &c, std::ostream *os)
{
    *os << "(" << c.x << ", " << c.y << ")";
}

using MissTest = CaseTable<MouseCaretTest, MissCase>;

TEST_P(MissTest, ClickOffTheLineChangesNothing)
{
    const MissCase &c = GetParam();
    SetExpression(&state, "12", 1);
    Click(c.x, c.y);
    EXPECT_EQ(state.cursor, 1);
    EXPECT_EQ(state.lastEditTime, 1.0);
}

// The line is open on all four sides: 0 < x < 300, 5 < y < 25.
INSTANTIATE_TEST_SUITE_P(Rows, MissTest, ::testing::Values(
    MissCase{0.0f, LINE_Y}, MissCase{300.0f, LINE_Y}, MissCase{22.0f, 5.0f},
    MissCase{22.0f, 25.0f}, MissCase{-1.0f, LINE_Y}, MissCase{22.0f, 40.0f},
    MissCase{400.0f, LINE_Y}, MissCase{22.0f, -3.0f}));

TEST_F(MouseCaretTest, InsideTheEdgesIsAHit)
{
    SetExpression(&state, "12", 1);
    Click(22.0f, 5.5f);
    EXPECT_EQ(state.cursor, 2);
    state.cursor = 1;
    Click(22.0f, 24.5f);
    EXPECT_EQ(state.cursor, 2);
}

TEST_F(MouseCaretTest, ClickOnEmptyExpressionRestartsTheBlink)
{
    Click(50.0f, LINE_Y);
    EXPECT_EQ(state.cursor, 0);
    EXPECT_EQ(state.lastEditTime, NOW);
}

TEST_F(MouseCaretTest, NothingPassesBeforeTheDisplayHasLaidOut)
{
    StartRecordedCalculator(&state);
    SetExpression(&state, "12", 1);
    Click(1.0f, 1.0f);
    Click(0.5f, 0.5f);
    EXPECT_EQ(state.cursor, 1);
    EXPECT_EQ(state.lastEditTime, 0.0);
}

struct SnapCase {
    const char *text;
    int boundary;  // where the scan puts the click
    int expected;
};

void PrintTo(const SnapCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" boundary " << c.boundary;
}

using TokenSnapTest = CaseTable<MouseCaretTest, SnapCase>;

TEST_P(TokenSnapTest, BoundaryInsideATokenGoesToItsNearerEnd)
{
    const SnapCase &c = GetParam();
    SetExpression(&state, c.text, 0);
    const int clickX = ClickXForBoundary(c.text, c.boundary);
    Click(static_cast<float>(state.marginX + clickX), LINE_Y);
    EXPECT_EQ(state.cursor, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, TokenSnapTest, ::testing::Values(
    SnapCase{"12+3", 2, 2},
    SnapCase{"PI", 1, 0},       // a tie goes to the start
    SnapCase{"2+PI", 3, 2},
    SnapCase{"log(", 1, 0},
    SnapCase{"log(", 2, 0},     // "log(" before "log": distances 2 and 2
    SnapCase{"log(", 3, 4},
    SnapCase{"log(2)", 3, 4},
    SnapCase{"log2", 2, 3},     // only "log" fits here
    SnapCase{"sqr", 1, 0},
    SnapCase{"sqr", 2, 3},
    SnapCase{"ansqr", 1, 0},
    SnapCase{"ansqr", 2, 2},    // "sqr", tried before "ans", begins here
    SnapCase{"ansqr", 4, 5},
    SnapCase{"PIPI", 2, 2},
    SnapCase{"PIPI", 3, 2}));

TEST_F(MouseCaretTest, ScrolledLongExpressionMapsToLaterCharacters)
{
    const std::string text = Filler(1000);
    SetExpression(&state, text, 0);
    state.scrollOffset = ClickXForBoundary(text, 500) - 50;
    Click(static_cast<float>(state.marginX + 50), LINE_Y);
    EXPECT_EQ(state.cursor, 500);
    state.scrollOffset = MeasureText(text.c_str(), state.fontSize);
    Click(static_cast<float>(state.marginX), LINE_Y);
    EXPECT_EQ(state.cursor, 1000);
}

// Through whole frames: the click acts in the frame the button goes down,
// whichever lower panel shows, and holding the button does nothing more.
TEST_F(MouseCaretTest, ClickActsOnlyInThePressFrame)
{
    SetExpression(&state, "12", 0);
    state.showKeypad = false;
    state.showHelp = true;
    RecordSetMouse(22.0f, LINE_Y);
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    RunFrame(&state);
    EXPECT_EQ(state.cursor, 2);

    state.cursor = 0;
    state.lastEditTime = 1.0;
    RecordSetTime(NOW + 1.0);
    RunFrame(&state);
    EXPECT_EQ(state.cursor, 0);
    EXPECT_EQ(state.lastEditTime, 1.0);
}

}  // namespace
