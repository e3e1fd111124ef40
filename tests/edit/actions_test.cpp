/*
 * Calculator actions: every code's effect on the expression, caret, answer
 * and edit time, at the length limit too.
 */
#include "edit/actions.h"

#include "edit_fixture.h"

#include <climits>

#include <ostream>

namespace {

// PerformAction is driven by numeric codes on a state the fixture has just set up. The
// parameterized suites place an expression and caret, set the recorded clock to NOW, perform one
// code, then compare text, caret and lastEditTime. The clock must be set before the action,
// because the edit time is taken while the action runs. The plain tests cover quitting, codes out
// of range, evaluating and clearing, and compare byte images of the state where nothing else may
// change.
constexpr double NOW = 4.25;

// These rows share one start, "12" with the caret at 1, so a row holds only the code and what it
// should leave behind.
struct ActionCase {
    int code;
    const char *expected;
    int expectedCursor;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// row instead of dumping the struct's bytes.
void PrintTo(const ActionCase &c, std::ostream *os)
{
    *os << "code " << c.code;
}

using ActionOnTwelveTest = CaseTable<EditTest, ActionCase>;

// Each inserting or moving code, applied with the caret between '1' and '2'.
TEST_P(ActionOnTwelveTest, EditsAtTheCaretAndSetsEditTime)
{
    const ActionCase &c = GetParam();
    SetExpression(&state, "12", 1);
    RecordSetTime(NOW);
    PerformAction(&state, c.code);
    EXPECT_EQ(Expression(state), c.expected);
    EXPECT_EQ(state.cursor, c.expectedCursor);
    EXPECT_EQ(state.lastEditTime, NOW);
}

// Code 1 shows the caret rule: 1 plus the four characters of "log(" makes 5, so the caret ends
// between the parentheses. Codes 6 and 7 only move it, to 0 and 2, and code 8 removes the '1' on
// its left.
INSTANTIATE_TEST_SUITE_P(Codes, ActionOnTwelveTest, ::testing::Values(
    ActionCase{0, "1sqr2", 4}, ActionCase{1, "1log()2", 5}, ActionCase{2, "1PI2", 3},
    ActionCase{5, "1^2", 2}, ActionCase{6, "12", 0}, ActionCase{7, "12", 2},
    ActionCase{8, "2", 0}, ActionCase{9, "1!2", 2}, ActionCase{10, "172", 2},
    ActionCase{11, "182", 2}, ActionCase{12, "192", 2}, ActionCase{13, "1(2", 2},
    ActionCase{14, "1)2", 2}, ActionCase{15, "142", 2}, ActionCase{16, "152", 2},
    ActionCase{17, "162", 2}, ActionCase{18, "1*2", 2}, ActionCase{19, "1/2", 2},
    ActionCase{20, "112", 2}, ActionCase{21, "122", 2}, ActionCase{22, "132", 2},
    ActionCase{23, "1+2", 2}, ActionCase{24, "1-2", 2}, ActionCase{25, "102", 2},
    ActionCase{26, "1.2", 2}, ActionCase{27, "1E2", 2}, ActionCase{28, "1ans2", 4}));

struct TokenCase {
    const char *start;
    int cursor;
    int code;
    const char *expected;
    int expectedCursor;
};

void PrintTo(const TokenCase &c, std::ostream *os)
{
    *os << '"' << c.start << "\" at " << c.cursor << ", code " << c.code;
}

using TokenActionTest = CaseTable<EditTest, TokenCase>;

// Caret moves and deletion take a whole token; at either end they do nothing
// to the text but still restart the caret blink.
TEST_P(TokenActionTest, StepsOverWholeTokens)
{
    const TokenCase &c = GetParam();
    SetExpression(&state, c.start, c.cursor);
    RecordSetTime(NOW);
    PerformAction(&state, c.code);
    EXPECT_EQ(Expression(state), c.expected);
    EXPECT_EQ(state.cursor, c.expectedCursor);
    EXPECT_EQ(state.lastEditTime, NOW);
}

// In "sqr" with the caret at 2 the caret is inside the token, so code 8 takes just the 'q' and
// leaves "sr" at 1. With the caret at 3 the same code takes all three characters.
INSTANTIATE_TEST_SUITE_P(Rows, TokenActionTest, ::testing::Values(
    TokenCase{"", 0, 0, "sqr", 3},
    TokenCase{"", 0, 1, "log()", 4},
    TokenCase{"2PI", 3, 6, "2PI", 1},
    TokenCase{"2PI", 0, 6, "2PI", 0},
    TokenCase{"log(2)", 0, 7, "log(2)", 4},
    TokenCase{"log2", 0, 7, "log2", 3},
    TokenCase{"12", 2, 7, "12", 2},
    TokenCase{"log(2)", 4, 8, "2)", 0},  // the closing parenthesis stays
    TokenCase{"sqr", 3, 8, "", 0},
    TokenCase{"sqr", 2, 8, "sr", 1},
    TokenCase{"", 0, 8, "", 0},
    TokenCase{"ans", 3, 28, "ansans", 6}));

// The unnamed namespace keeps this type apart from the LimitCase in edit_buffer_test.cpp, which
// has different fields.
struct LimitCase {
    int length;
    int code;
    const char *expectedTail;  // what the expression ends with
    int expectedLength;
    int expectedCursor;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.length << " characters, code " << c.code;
}

using ActionLimitTest = CaseTable<EditTest, LimitCase>;

TEST_P(ActionLimitTest, RefusesPastTheLimitButSetsEditTime)
{
    const LimitCase &c = GetParam();
    const std::string filler = Filler(c.length);
    SetExpression(&state, filler, c.length);
    RecordSetTime(NOW);
    PerformAction(&state, c.code);
    const std::string text = Expression(state);
    EXPECT_EQ(text.substr(0, filler.size()), filler);
    // The text is split at the filler's length, so the tail is exactly what the action added.
    // substr throws if the text came out shorter than the filler, which fails the test as well.
    EXPECT_EQ(text.substr(filler.size()), c.expectedTail);
    EXPECT_EQ(state.expressionLength, c.expectedLength);
    EXPECT_EQ(state.cursor, c.expectedCursor);
    EXPECT_EQ(state.lastEditTime, NOW);
}

// From 995, "log(" makes 999 and ")" makes 1000, with the caret left before the ")" at 999. From
// 997, "log(" would make 1001 and is refused; the ")" alone would still fit, but it must not go in
// without its opening part.
INSTANTIATE_TEST_SUITE_P(Rows, ActionLimitTest, ::testing::Values(
    LimitCase{995, 1, "log()", 1000, 999},
    LimitCase{996, 1, "log(", 1000, 1000},  // the ")" alone is refused
    LimitCase{997, 1, "", 997, 997},
    LimitCase{997, 0, "sqr", 1000, 1000},
    LimitCase{998, 2, "PI", 1000, 1000},
    LimitCase{998, 28, "", 998, 998},
    LimitCase{999, 25, "0", 1000, 1000},
    LimitCase{1000, 10, "", 1000, 1000}));

// Takes a byte image of the state so that "nothing else changed" can be checked.
struct Snapshot {
    // The image covers the whole object, padding included, so both sides of a comparison must come
    // from byte copies.
    unsigned char bytes[sizeof(CalculatorState)];
};

Snapshot Take(const CalculatorState &state)
{
    Snapshot snapshot;
    std::memcpy(snapshot.bytes, &state, sizeof state);
    return snapshot;
}

TEST_F(EditTest, OffChangesNothingButTheQuitRequest)
{
    SetExpression(&state, "1+2", 1);
    RecordSetTime(NOW);
    CalculatorState expected;
    // memcpy carries the padding bytes over too, which a plain assignment need not do; a
    // difference there would make the memcmp below fail for no real reason.
    std::memcpy(&expected, &state, sizeof state);
    expected.shouldQuit = true;
    const Snapshot want = Take(expected);
    PerformAction(&state, ACTION_OFF);
    EXPECT_EQ(std::memcmp(Take(state).bytes, want.bytes, sizeof want.bytes), 0);
}

TEST_F(EditTest, CodesOutsideTheKeypadDoNothing)
{
    SetExpression(&state, "1+2", 1);
    RecordSetTime(NOW);
    const Snapshot before = Take(state);
    // The same snapshot serves for the whole loop, so a change made by one code would also show in
    // the rounds after it. The two extremes cover codes far outside any table index.
    for (int code : {30, 31, 100, -1, INT_MIN, INT_MAX}) {
        PerformAction(&state, code);
        EXPECT_EQ(std::memcmp(Take(state).bytes, before.bytes, sizeof before.bytes), 0) << "code " << code;
    }
}

TEST_F(EditTest, EvaluateKeepsTheExpressionAndCopiesAResultToTheAnswer)
{
    SetExpression(&state, "12", 1);
    // A value other than NOW, so that an edit time wrongly set by evaluating would be seen.
    state.lastEditTime = 1.5;
    RecordSetTime(NOW);
    PerformAction(&state, ACTION_EVALUATE);
    EXPECT_STREQ(state.resultText, "12");
    EXPECT_STREQ(state.answerText, "12");
    EXPECT_EQ(Expression(state), "12");
    EXPECT_EQ(state.cursor, 1);
    EXPECT_EQ(state.lastEditTime, 1.5);
}

TEST_F(EditTest, EvaluateErrorLeavesThePreviousAnswer)
{
    std::strcpy(state.answerText, "5");
    SetExpression(&state, "(", 1);
    PerformAction(&state, ACTION_EVALUATE);
    EXPECT_TRUE(IsErrorText(state.resultText)) << state.resultText;
    EXPECT_STREQ(state.answerText, "5");
}

TEST_F(EditTest, EachResultBecomesTheNextAnswer)
{
    std::strcpy(state.answerText, "5");
    SetExpression(&state, "ans+1", 5);
    PerformAction(&state, ACTION_EVALUATE);
    EXPECT_STREQ(state.resultText, "6");
    // The first evaluation made the answer 6, so the unchanged "ans+1" now gives 7.
    PerformAction(&state, ACTION_EVALUATE);
    EXPECT_STREQ(state.resultText, "7");
    EXPECT_STREQ(state.answerText, "7");
    EXPECT_EQ(Expression(state), "ans+1");
}

TEST_F(EditTest, ClearEmptiesExpressionResultAndAnswerOnly)
{
    SetExpression(&state, "2+3", 3);
    PerformAction(&state, ACTION_EVALUATE);
    // Stops here if no answer was stored, since finding it empty after the clear would then prove
    // nothing.
    ASSERT_STREQ(state.answerText, "5");
    // Both flags are turned away from their start values, so a clear that reset the whole state
    // would be caught below.
    state.showKeypad = false;
    state.showHelp = true;
    const Color background = state.backgroundColor;
    RecordSetTime(NOW);

    PerformAction(&state, ACTION_CLEAR);

    EXPECT_EQ(Expression(state), "");
    EXPECT_EQ(state.cursor, 0);
    EXPECT_STREQ(state.resultText, "");
    EXPECT_STREQ(state.answerText, "");
    EXPECT_EQ(state.lastEditTime, NOW);
    EXPECT_TRUE(state.showHelp);
    EXPECT_FALSE(state.showKeypad);
    EXPECT_TRUE(SameColor(state.backgroundColor, background));
}

}  // namespace
