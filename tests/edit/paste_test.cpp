/*
 * Paste: a text is taken whole or not at all, trimmed of the white space
 * around it, as one edit at the caret with no "log" completion.
 */
#include "edit/paste.h"

#include "edit_fixture.h"

#include <ostream>

namespace {

constexpr double NOW = 7.0;
constexpr double BEFORE = 2.0;

class PasteTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        RecordSetTime(NOW);
        state.lastEditTime = BEFORE;
    }
};

struct PasteCase {
    const char *expression;
    int cursor;
    const char *pasted;
    const char *expected;  // nullptr: refused
    int expectedCursor;
};

void PrintTo(const PasteCase &c, std::ostream *os)
{
    PrintQuoted(c.pasted, os);
}

using PasteRuleTest = CaseTable<PasteTest, PasteCase>;

TEST_P(PasteRuleTest, TakesTheWholeTrimmedTextOrNothing)
{
    const PasteCase &c = GetParam();
    SetExpression(&state, c.expression, c.cursor);
    const bool taken = PasteText(&state, c.pasted);
    EXPECT_EQ(taken, c.expected != nullptr);
    EXPECT_EQ(Expression(state), c.expected != nullptr ? c.expected : c.expression);
    EXPECT_EQ(state.cursor, c.expected != nullptr ? c.expectedCursor : c.cursor);
    EXPECT_EQ(state.lastEditTime, c.expected != nullptr ? NOW : BEFORE);
}

INSTANTIATE_TEST_SUITE_P(Rows, PasteRuleTest, ::testing::Values(
    PasteCase{"", 0, "2+3", "2+3", 3},
    PasteCase{"1-", 1, "4*5", "14*5-", 4},                // at the caret, the caret after the text
    PasteCase{"", 0, "  12+3\n", "12+3", 4},             // white space and line ends around it go
    PasteCase{"7", 1, "\r\n\t 2 3 \t\r\n", "72 3", 4},   // spaces inside stay, as typed ones do
    PasteCase{"", 0, "log", "log", 3},                   // not completed to "log()"
    PasteCase{"", 0, "2log8", "2log8", 5},
    PasteCase{"", 0, "sqrPIansE()!^/.", "sqrPIansE()!^/.", 15},
    PasteCase{"9", 0, "1,5", nullptr, 0},                // never 15
    PasteCase{"", 0, "logx", nullptr, 0},
    PasteCase{"", 0, "1\n2", nullptr, 0},                // a line end inside is not trimmed
    PasteCase{"", 0, "2\t+3", nullptr, 0},
    PasteCase{"", 0, "pi", nullptr, 0},
    PasteCase{"", 0, "3=3", nullptr, 0},
    PasteCase{"", 0, "2\xc3\x97" "3", nullptr, 0},       // a UTF-8 multiplication sign
    PasteCase{"", 0, "2\x7f", nullptr, 0},               // what the layer makes of a NUL
    PasteCase{"5", 1, " \n\t ", nullptr, 1},             // nothing left to paste
    PasteCase{"5", 1, "", nullptr, 1}));

TEST_F(PasteTest, FillsTheExpressionToExactlyItsLimit)
{
    SetExpression(&state, Filler(990), 990);
    EXPECT_TRUE(PasteText(&state, " 1234567890 "));
    EXPECT_EQ(state.expressionLength, 1000);
    EXPECT_EQ(state.cursor, 1000);
}

TEST_F(PasteTest, ATextThatWouldPassTheLimitIsRefusedWhole)
{
    const std::string start = Filler(995);
    SetExpression(&state, start, 3);
    EXPECT_FALSE(PasteText(&state, "123456"));
    EXPECT_EQ(Expression(state), start);
    EXPECT_EQ(state.cursor, 3);
    EXPECT_EQ(state.lastEditTime, BEFORE);
}

// A text far longer than the expression, but all spaces around one digit.
TEST_F(PasteTest, OnlyTheTrimmedLengthCounts)
{
    SetExpression(&state, Filler(999), 999);
    const std::string padded = std::string(3000, ' ') + "7" + std::string(3000, '\n');
    EXPECT_TRUE(PasteText(&state, padded.c_str()));
    EXPECT_EQ(state.expressionLength, 1000);
    EXPECT_EQ(state.expression[999], '7');
}

TEST_F(PasteTest, ALongTextOfTypableCharactersIsRefused)
{
    const std::string digits = Filler(1001);
    EXPECT_FALSE(PasteText(&state, digits.c_str()));
    EXPECT_EQ(state.expressionLength, 0);
}

}  // namespace
