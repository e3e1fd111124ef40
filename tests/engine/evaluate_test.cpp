/*
 * Tests of postfix evaluation: the results of whole expressions, the
 * evaluator's interface, and the factorial, power and logarithm primitives.
 */
#include "engine/engine.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Checks evaluation at two levels. Rows of expression and expected text go through the whole of
// EvaluateExpression with an empty answer, so parsing, grouping and formatting all have a part in
// a row's outcome. The tests after the tables call the evaluator and its arithmetic helpers
// directly, with hand-made token lists or plain numbers, and compare doubles instead of text. The
// tables share one parameterized body, so a new case needs nothing more than a new row.
struct ResultCase {
    const char *expression;
    const char *result;
};

// Names the case in test listings.
void PrintTo(const ResultCase &c, std::ostream *os)
{
    PrintQuoted(c.expression, os);
}

class ResultTable : public testing::TestWithParam<ResultCase> {};

TEST_P(ResultTable, GivesTheResultText)
{
    char result[RESULT_TEXT_SIZE];
    // The returned flag is left unchecked here; the pipeline tables compare it with the text.
    EvaluateExpression(GetParam().expression, result, "");
    EXPECT_STREQ(result, GetParam().result) << GetParam().expression;
}

// The text of a failed operation, as opposed to INF and NAN, which are results: 61! gives NAN, but
// 61!+1 gives this.
constexpr const char *FAILED = "ERROR: Math operation failed";

// Powers group from the left, so 2^3^2 is 8^2 = 64. A whole exponent must fit in 64 unsigned bits
// (about 1.8E19), which 1E19 does and 2E19 does not. 0.5^1074 is the smallest positive double, and
// 0.5^1075 rounds to 0. An infinite literal may stand alone or be negated and prints as INF
// without a sign, while an operator that overflows, as in 1E308*10, fails. In --3 the second minus
// is a subtraction that lacks an operand.
INSTANTIATE_TEST_SUITE_P(Operators, ResultTable, testing::Values(
    ResultCase{"2+3*4", "14"},
    ResultCase{"2^3^2", "64"},
    ResultCase{"2^3!", "64"},
    ResultCase{"0^0", "1"},
    ResultCase{"(-2)^3", "-8"},
    ResultCase{"2^0.5", FAILED},
    ResultCase{"2^-1", FAILED},
    ResultCase{"2^1023", "8.98846567431158e+307"},
    ResultCase{"2^1024", FAILED},
    ResultCase{"0.5^1075", "0"},
    ResultCase{"0.5^1074", "4.94065645841247e-324"},
    ResultCase{"1^1E19", "1"},
    ResultCase{"1^2E19", FAILED},
    ResultCase{"1/0", FAILED},
    ResultCase{"0/0", FAILED},
    ResultCase{"1/(0*-1)", FAILED},
    ResultCase{"1/3", "0.333333333333333"},
    ResultCase{"1E308*10", FAILED},
    ResultCase{"1E308+1E308", FAILED},
    ResultCase{"-(0)", "0"},
    ResultCase{"0*-1", "-0"},
    ResultCase{"1e999", "INF"},
    ResultCase{"-1e999", "INF"},
    ResultCase{"-(1e999)", "INF"},
    ResultCase{"1e999-1", FAILED},
    ResultCase{"+1", FAILED},
    ResultCase{"--3", FAILED},
    ResultCase{"2--3", "5"},
    ResultCase{"()", FAILED},
    ResultCase{"(1)(2)(3)", "6"},
    ResultCase{"2PI", "6.28318530717959"}));

// The number before sqr is the degree, 2 if there is none. It must be whole, at least 1 and within
// 64 bits. Since sqr groups from the left with ^, 2^sqr9 is the root of degree 2^2 = 4 of 9, or
// 1.732, and sqrsqr16 fails because its second degree is 1.414. Small radicands give rough roots,
// since the iteration ends at a step below 1e-6: for sqr1E-12 the last step goes from about
// 2.08e-06 to 1.28e-06, although the exact root is 1e-06.
INSTANTIATE_TEST_SUITE_P(Roots, ResultTable, testing::Values(
    ResultCase{"sqr9", "3"},
    ResultCase{"2sqr9", "3"},
    ResultCase{"sqr2", "1.41421356237309"},
    ResultCase{"3sqr27", "3"},
    ResultCase{"3sqr-8", "-2"},
    ResultCase{"2sqr-4", FAILED},
    ResultCase{"0sqr4", FAILED},
    ResultCase{"2.5sqr4", FAILED},
    ResultCase{"-2sqr4", FAILED},
    ResultCase{"2E19sqr4", FAILED},
    ResultCase{"sqr0", "0"},
    ResultCase{"1sqr5", "5"},
    ResultCase{"sqr(0.0001)", "0.0100000000255038"},
    ResultCase{"sqr1E-12", "1.27999652673846e-06"},
    ResultCase{"2^sqr9", "1.73205080756888"},
    ResultCase{"sqrsqr16", FAILED},
    ResultCase{"sqr16^2", "16"},
    ResultCase{"sqr1e999", FAILED},
    ResultCase{"sqr3E20", "17320508075.6888"},
    ResultCase{"1E6sqr1E300", "1.00069101416826"},
    ResultCase{"1E9sqr1E300", "1.00000069077577"},
    ResultCase{"999999999sqr-1E300", "-1.00000069077577"}));

// The base comes before log and is 10 if absent. The logarithm is taken before * and +, so log2*50
// is 0.30103*50 and not the logarithm of 100.
INSTANTIATE_TEST_SUITE_P(Logarithms, ResultTable, testing::Values(
    ResultCase{"log100", "2"},
    ResultCase{"2log8", "3"},
    ResultCase{"log2*50", "15.0514997831991"},
    ResultCase{"log100+1", "3"},
    ResultCase{"1log5", FAILED},
    ResultCase{"0log5", FAILED},
    ResultCase{"2.5log8", FAILED},
    ResultCase{"log0", FAILED},
    ResultCase{"log-1", FAILED},
    ResultCase{"log1", "0"},
    ResultCase{"log1e999", FAILED}));

// 3!! is (3!)! = 720. In -3! the sign belongs to the number, so the operand is negative and fails,
// whereas -(3)! negates 6. An operand beyond 60 that still fits in 64 unsigned bits gives NAN, as
// 1E19 does; 2E19 does not fit and fails. Negative zero counts as 0, and log100! is the factorial
// of 2.
INSTANTIATE_TEST_SUITE_P(Factorials, ResultTable, testing::Values(
    ResultCase{"0!", "1"},
    ResultCase{"1!", "1"},
    ResultCase{"3!!", "720"},
    ResultCase{"20!", "2.43290200817664e+18"},
    ResultCase{"21!", "5.10909421717094e+19"},
    ResultCase{"60!", "8.32098711274139e+81"},
    ResultCase{"61!", "NAN"},
    ResultCase{"61!+1", FAILED},
    ResultCase{"1E19!", "NAN"},
    ResultCase{"2E19!", FAILED},
    ResultCase{"2.5!", FAILED},
    ResultCase{"-3!", FAILED},
    ResultCase{"(0*-1)!", "1"},
    ResultCase{"-(3)!", "-6"},
    ResultCase{"log100!", "2"}));

TEST(EvaluatePostfix, RefusesAbsentOrEmptyLists)
{
    Token one[] = {{TOKEN_NUMBER, 1.0}};
    // A marker value: finding 42 after the four refusals shows that none of them wrote a result.
    double value = 42.0;
    EXPECT_FALSE(EvaluatePostfix(nullptr, 1, &value));
    EXPECT_FALSE(EvaluatePostfix(one, 0, &value));
    EXPECT_FALSE(EvaluatePostfix(one, -1, &value));
    EXPECT_FALSE(EvaluatePostfix(one, 1, nullptr));
    EXPECT_EQ(value, 42.0);
    EXPECT_TRUE(EvaluatePostfix(one, 1, &value));
    EXPECT_EQ(value, 1.0);
}

// Lists the postfix pass never makes still fail cleanly, leaving the value.
TEST(EvaluatePostfix, RefusesMalformedLists)
{
    const Token twoValues[] = {{TOKEN_NUMBER, 1.0}, {TOKEN_NUMBER, 2.0}};
    // Two numbers come first here and in the next list, so that a shortage of operands cannot be
    // what makes the evaluation fail.
    const Token paren[] = {{TOKEN_NUMBER, 1.0}, {TOKEN_NUMBER, 2.0}, {TOKEN_LEFT_PAREN, 0.0}};
    const Token unknown[] = {{TOKEN_NUMBER, 1.0}, {TOKEN_NUMBER, 2.0}, {static_cast<TokenKind>(99), 0.0}};
    const Token lonely[] = {{TOKEN_FACTORIAL, 0.0}};
    double value = 42.0;
    EXPECT_FALSE(EvaluatePostfix(twoValues, 2, &value));
    EXPECT_FALSE(EvaluatePostfix(paren, 3, &value));
    EXPECT_FALSE(EvaluatePostfix(unknown, 3, &value));
    EXPECT_FALSE(EvaluatePostfix(lonely, 1, &value));
    EXPECT_EQ(value, 42.0);
}

TEST(EvaluatePostfix, PushesPiAndNegatesToPositiveZero)
{
    const Token pi[] = {{TOKEN_PI, 0.0}};
    const Token negatedZero[] = {{TOKEN_NUMBER, 0.0}, {TOKEN_NEGATE, 0.0}};
    double value = 0.0;
    ASSERT_TRUE(EvaluatePostfix(pi, 1, &value));
    EXPECT_EQ(value, 3.141592653589793);
    ASSERT_TRUE(EvaluatePostfix(negatedZero, 2, &value));
    EXPECT_EQ(value, 0.0);
    // The comparison above also holds for -0.0, so the sign bit has to be checked separately. A
    // plain negation of 0.0 would set it, and -(0) would then print as "-0".
    EXPECT_FALSE(std::signbit(value));
}

TEST(Factorial, IsExactUpTo22AndNaNAbove60)
{
    uint64_t exact = 1;
    for (uint64_t n = 0; n <= 20; n++) {
        // Skips n = 0, where the product would become 0 and stay there. 20! is the last factorial
        // that fits in uint64_t, hence the literals for 21 and 22.
        if (n > 1) exact *= n;
        EXPECT_EQ(Factorial(n), static_cast<double>(exact)) << n;
    }
    EXPECT_EQ(Factorial(21), 51090942171709440000.0);
    EXPECT_EQ(Factorial(22), 1124000727777607680000.0);
    EXPECT_FALSE(std::isnan(Factorial(60)));
    EXPECT_TRUE(std::isnan(Factorial(61)));
    EXPECT_TRUE(std::isnan(Factorial(UINT64_MAX)));
}

// The squaring recursion as written: x^n from x^(n/2).
double RecursivePower(uint64_t n, double x)
{
    if (n == 0) return 1.0;
    double h = RecursivePower(n >> 1, x);
    // The grouping matters because the comparison is bit for bit: (x * h) * h can round
    // differently from x * (h * h). For n = 5, h is x^2 and the result is (x * x^2) * x^2.
    return (n & 1) ? (x * h) * h : h * h;
}

TEST(IntegerPower, MatchesTheSquaringRecursionBitForBit)
{
    const double bases[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1.0000001, -1.1, 3.141592653589793, 1e-5, -7.3, 1e300};
    const uint64_t exponents[] = {0, 1, 2, 3, 7, 10, 31, 64, 99, 1023, 1024, 1074, 123456789, UINT64_MAX};
    for (double x : bases) {
        for (uint64_t n : exponents) {
            double expected = RecursivePower(n, x);
            double got = IntegerPower(n, x);
            // Comparing bytes tells 0.0 from -0.0, which == does not. NaNs match whatever their
            // bits, since NaN has many encodings.
            EXPECT_TRUE(std::memcmp(&expected, &got, sizeof got) == 0 || (std::isnan(expected) && std::isnan(got)))
                << x << "^" << n << ": " << got << " against " << expected;
        }
    }
    EXPECT_EQ(IntegerPower(0, NAN), 1.0);
    // Overflow gives infinity at this level; it is the expression 2^1024 that fails.
    EXPECT_EQ(IntegerPower(1024, 2.0), INFINITY);
    EXPECT_EQ(IntegerPower(3, -2.0), -8.0);
}

TEST(LogBase, GivesTheLogarithmToAWholeBase)
{
    // Dividing by log(0), which is minus infinity, would give -0 here, not NaN.
    EXPECT_TRUE(std::isnan(LogBase(0, 8.0)));
    EXPECT_EQ(LogBase(2, 8.0), 3.0);
    EXPECT_NEAR(LogBase(10, 2.0), 0.301029995663981, 1e-15);
    EXPECT_EQ(LogBase(1, 5.0), INFINITY);  // log(1) is 0
}

}  // namespace
