/*
 * Tests of the evaluation pipeline: text and answer in, result text out, the
 * answer substitution and the result formatting.
 */
#include "engine/engine.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Runs an expression and an answer through EvaluateExpression and compares both the text and the
// returned flag. Further tables then check the two ends of that path alone: SubstituteAnswer,
// which replaces "ans" in the text before it is parsed, and FormatResult, which turns a double
// into text. The result buffer belongs to the caller and holds RESULT_TEXT_SIZE bytes, while the
// substituted text is allocated by the callee and freed by the caller. The remaining tests cover
// absent arguments, bytes that must stay untouched and very long input.
struct PipelineCase {
    const char *expression;
    const char *answer;
    const char *result;
};

// Names the case in test listings.
void PrintTo(const PipelineCase &c, std::ostream *os)
{
    PrintQuoted(c.expression, os);
    *os << " with ans ";
    PrintQuoted(c.answer, os);
}

class PipelineTable : public testing::TestWithParam<PipelineCase> {};

TEST_P(PipelineTable, GivesTheResultText)
{
    const PipelineCase &c = GetParam();
    char result[RESULT_TEXT_SIZE];
    bool ok = EvaluateExpression(c.expression, result, c.answer);
    EXPECT_STREQ(result, c.result) << "expression \"" << c.expression << "\", answer \"" << c.answer << "\"";
    // The expected flag is derived from the expected text, so rows need no column for it.
    EXPECT_EQ(ok, !IsErrorText(c.result));
}

// The answer goes in as text, not as a value. With "5", "ans 2" becomes 52, as the space keeps a
// "*" from being added and is then dropped. With "-5", "ans^2" reads -5^2 and gives 25, because
// the sign belongs to the number. An empty answer turns "ans" into an empty expression, a format
// error, but "ans+1" into "+1", which fails in evaluation. Results such as INF cannot be read
// back, and "a n s" is not recognized because the word is looked for before spaces go.
INSTANTIATE_TEST_SUITE_P(Answers, PipelineTable, testing::Values(
    PipelineCase{"12", "", "12"},
    PipelineCase{"ans", "", "ERROR: Wrong expression format"},
    PipelineCase{"ans", "5", "5"},
    PipelineCase{"ans+1", "5", "6"},
    PipelineCase{"ans+1", "", "ERROR: Math operation failed"},
    PipelineCase{"2ans", "5", "10"},
    PipelineCase{"ans2", "5", "10"},
    PipelineCase{"ansans", "5", "25"},
    PipelineCase{"2 ans", "5", "10"},
    PipelineCase{"ans 2", "5", "52"},
    PipelineCase{"ans.5", "5", "2.5"},
    PipelineCase{"2ans", "-5", "-10"},
    PipelineCase{"3-ans", "-5", "8"},
    PipelineCase{"ans^2", "-5", "25"},
    PipelineCase{"ans", "INF", "ERROR: Unsupported symbol"},
    PipelineCase{"ans", "NAN", "ERROR: Unsupported symbol"},
    PipelineCase{"a n s", "5", "ERROR: Unsupported symbol"}));

// Whitespace vanishes even inside a number, so "1 2" is 12. Results show at most 15 significant
// digits, which hides the rounding error of 0.1+0.2. Plain notation lasts as long as those digits
// reach the units, so 1E14 is written out and 1E15 is not; at the small end 0.0001 is the last
// plain power of ten.
INSTANTIATE_TEST_SUITE_P(Texts, PipelineTable, testing::Values(
    PipelineCase{"1 2", "", "12"},
    PipelineCase{"", "7", "ERROR: Wrong expression format"},
    PipelineCase{"   ", "7", "ERROR: Wrong expression format"},
    PipelineCase{"\t2\r\n+\v3\f", "", "5"},
    PipelineCase{"2E", "", "ERROR: Unsupported symbol"},
    PipelineCase{"2+", "", "ERROR: Wrong expression format"},
    PipelineCase{")", "", "ERROR: Wrong expression format"},
    PipelineCase{"1/0", "", "ERROR: Math operation failed"},
    PipelineCase{"PI2", "", "6.28318530717959"},
    PipelineCase{"0.1+0.2", "", "0.3"},
    PipelineCase{"123456789012345678", "", "1.23456789012346e+17"},
    PipelineCase{"1E14", "", "100000000000000"},
    PipelineCase{"1E15", "", "1e+15"},
    PipelineCase{"0.0001", "", "0.0001"},
    PipelineCase{"0.00001", "", "1e-05"},
    PipelineCase{"1E19*1E19", "", "1e+38"},
    PipelineCase{"-2.2250738585072014E-308/3", "", "-7.41691286169067e-309"},
    PipelineCase{"1e999", "", "INF"},
    PipelineCase{"61!", "", "NAN"}));

TEST(EvaluateExpression, AbsentArgumentsAreInvalidInput)
{
    char result[RESULT_TEXT_SIZE];
    EXPECT_FALSE(EvaluateExpression(nullptr, result, ""));
    EXPECT_STREQ(result, "ERROR: Invalid input");
    // Overwrites the first call's message, so that finding it again shows the second call wrote
    // it.
    std::strcpy(result, "12");
    EXPECT_FALSE(EvaluateExpression("1", result, nullptr));
    EXPECT_STREQ(result, "ERROR: Invalid input");
    // With no buffer to write to, the flag alone reports the failure.
    EXPECT_FALSE(EvaluateExpression("1", nullptr, ""));
}

TEST(EvaluateExpression, LeavesTheBytesAfterTheTextAlone)
{
    char result[RESULT_TEXT_SIZE];
    // Fills the buffer with a visible byte, so that padding or use of the spare room as scratch
    // space would show.
    std::memset(result, '#', sizeof result);
    EXPECT_TRUE(EvaluateExpression("2+3", result, ""));
    EXPECT_STREQ(result, "5");
    // Starts at 2 because "5" and its terminator take bytes 0 and 1.
    for (size_t i = 2; i < sizeof result; i++) EXPECT_EQ(result[i], '#') << "byte " << i;

    std::memset(result, '#', sizeof result);
    EXPECT_FALSE(EvaluateExpression("2+", result, ""));
    size_t length = std::strlen("ERROR: Wrong expression format");
    EXPECT_EQ(result[length], '\0');
    EXPECT_EQ(result[length + 1], '#');
}

TEST(EvaluateExpression, NeverChangesExpressionOrAnswer)
{
    // Writable arrays instead of literals, so that a write would show in the comparisons below.
    char expression[] = "2ans+ans 3";
    char answer[] = "-1.5";
    char result[RESULT_TEXT_SIZE];
    EXPECT_TRUE(EvaluateExpression(expression, result, answer));
    EXPECT_STREQ(result, "-4.53");  // 2*-1.5+-1.53: a space follows the second "ans"
    EXPECT_STREQ(expression, "2ans+ans 3");
    EXPECT_STREQ(answer, "-1.5");
}

// The whole pipeline on an expression far longer than the editor allows.
TEST(EvaluateExpression, HandlesLongExpressions)
{
    const int pairs = 50000;
    // Room for 100000 opening parentheses, the digit and the terminator, 100002 bytes in all.
    char *text = static_cast<char *>(std::malloc(2 * pairs + 2));
    ASSERT_NE(text, nullptr);
    for (int i = 0; i < pairs; i++) std::memcpy(text + 2 * i, "((", 2);
    text[2 * pairs] = '1';
    text[2 * pairs + 1] = '\0';
    char result[RESULT_TEXT_SIZE];
    EXPECT_FALSE(EvaluateExpression(text, result, ""));
    EXPECT_STREQ(result, "ERROR: Wrong expression format");

    // Room for 100000 parentheses on each side of the digit, plus the digit and the terminator.
    // Unlike the first text this one balances, so the deep nesting has to be worked through to a
    // result.
    char *balanced = static_cast<char *>(std::malloc(4 * pairs + 2));
    ASSERT_NE(balanced, nullptr);
    std::memset(balanced, '(', 2 * pairs);
    balanced[2 * pairs] = '7';
    std::memset(balanced + 2 * pairs + 1, ')', 2 * pairs);
    balanced[4 * pairs + 1] = '\0';
    EXPECT_TRUE(EvaluateExpression(balanced, result, ""));
    EXPECT_STREQ(result, "7");
    std::free(text);
    std::free(balanced);
}

struct SubstituteCase {
    const char *expression;
    const char *answer;
    // The expected text after substitution, with whitespace removed.
    const char *text;
};

// Names the case in test listings.
void PrintTo(const SubstituteCase &c, std::ostream *os)
{
    PrintQuoted(c.expression, os);
    *os << " with ans ";
    PrintQuoted(c.answer, os);
}

class SubstituteTable : public testing::TestWithParam<SubstituteCase> {};

TEST_P(SubstituteTable, GivesTheText)
{
    const SubstituteCase &c = GetParam();
    char *text = nullptr;
    ASSERT_TRUE(SubstituteAnswer(c.expression, &text, c.answer));
    // Even an empty result is an allocated string, not null.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text);
    // Room for every character to become the answer with a "*" on each side.
    EXPECT_LE(std::strlen(text), std::strlen(c.expression) * (std::strlen(c.answer) + 2));
    std::free(text);
}

// A "*" is added between the answer and a digit, a point or another "ans". Before the word
// whitespace is skipped, so "2 ans" gives 2*5, but after it the very next character decides, so
// "ans 2" gives 52. Next to parentheses or PI none is added here. An empty answer adds none
// either: "2ans3" becomes 23. In "anans" the word begins at the third character, so a failed match
// at the first must not skip past it.
INSTANTIATE_TEST_SUITE_P(Substitution, SubstituteTable, testing::Values(
    SubstituteCase{"", "5", ""},
    SubstituteCase{" \t\n", "5", ""},
    SubstituteCase{"ans", "", ""},
    SubstituteCase{"2ans3", "", "23"},
    SubstituteCase{"2ans", "5", "2*5"},
    SubstituteCase{"ans2", "5", "5*2"},
    SubstituteCase{".ans.", "5", ".*5*."},
    SubstituteCase{"ansans", "5", "5*5"},
    SubstituteCase{"2 ans", "5", "2*5"},
    SubstituteCase{"ans 2", "5", "52"},
    SubstituteCase{"(ans)ans!", "5", "(5)5!"},
    SubstituteCase{"anans", "5", "an5"},
    SubstituteCase{"aans", "-5", "a-5"},
    SubstituteCase{"2ans", "-5", "2*-5"},
    SubstituteCase{"PI ans", "1e+15", "PI1e+15"}));

TEST(SubstituteAnswer, RefusesAbsentArguments)
{
    // The variable's own address serves as a non-null value, so a null afterwards shows that the
    // call cleared it.
    char *text = reinterpret_cast<char *>(&text);
    EXPECT_FALSE(SubstituteAnswer(nullptr, &text, ""));
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(SubstituteAnswer("1", &text, nullptr));
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(SubstituteAnswer("1", nullptr, ""));
}

struct FormatCase {
    double value;
    const char *text;
};

// Names the case in test listings.
void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.value << " as ";
    PrintQuoted(c.text, os);
}

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, GivesTheText)
{
    char result[RESULT_TEXT_SIZE];
    // NaN and infinity count as formatted, so the flag is true for them too.
    EXPECT_TRUE(FormatResult(result, GetParam().value));
    EXPECT_STREQ(result, GetParam().text);
}

// The sign is dropped for NaN and infinity but kept for zero. Notation is chosen after rounding to
// 15 digits: 999999999999999.4 rounds down and stays plain, while 999999999999999.9 rounds up to
// 10^15 and takes an exponent.
INSTANTIATE_TEST_SUITE_P(Values, FormatTable, testing::Values(
    FormatCase{NAN, "NAN"},
    FormatCase{-NAN, "NAN"},
    FormatCase{INFINITY, "INF"},
    FormatCase{-INFINITY, "INF"},
    FormatCase{-0.0, "-0"},
    FormatCase{1.414213562373095, "1.41421356237309"},
    FormatCase{-1.7976931348623157e308, "-1.79769313486232e+308"},
    FormatCase{4.9406564584124654e-324, "4.94065645841247e-324"},
    FormatCase{999999999999999.4, "999999999999999"},
    FormatCase{999999999999999.9, "1e+15"},
    FormatCase{0.0001, "0.0001"},
    FormatCase{0.000099999, "9.9999e-05"}));

TEST(FormatResult, RefusesAnAbsentBuffer)
{
    EXPECT_FALSE(FormatResult(nullptr, 1.0));
}

}  // namespace
