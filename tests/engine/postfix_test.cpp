/*
 * Tests of implicit multiplication and postfix conversion: the lists they
 * make from tokenized expressions, their failures and their out-arguments.
 */
#include "engine/engine.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Takes an expression through Tokenize, InsertImplicitMultiplication and ConvertToPostfix, each
// working on the list the one before it made, and compares the last two lists as text. The first
// two steps must succeed in every row; a null postfix marks a row that the conversion has to
// refuse. Each list is an allocation of its own, which the caller frees. The later tests pass
// hand-made tokens to check the out-arguments, above all that a refusal leaves the output pointer
// null.
struct PostfixCase {
    const char *expression;
    const char *infix;    // after InsertImplicitMultiplication
    const char *postfix;  // nullptr where the conversion fails
};

// Names the case in test listings.
void PrintTo(const PostfixCase &c, std::ostream *os)
{
    PrintQuoted(c.expression, os);
}

class PostfixTable : public testing::TestWithParam<PostfixCase> {};

TEST_P(PostfixTable, GivesTheLists)
{
    const PostfixCase &c = GetParam();
    Token *tokens = nullptr;
    int count = 0;
    ASSERT_TRUE(Tokenize(c.expression, &tokens, &count));

    Token *infix = nullptr;
    // A count no list can have, so a call that failed to set it would be noticed.
    int infixCount = -1;
    ASSERT_TRUE(InsertImplicitMultiplication(tokens, count, &infix, &infixCount));
    EXPECT_EQ(TokenText(infix, infixCount), c.infix) << c.expression;

    // Starts out non-null, holding its own address, so that the null expected after a failure must
    // come from the conversion.
    Token *postfix = reinterpret_cast<Token *>(&postfix);
    int postfixCount = -1;
    bool ok = ConvertToPostfix(infix, infixCount, &postfix, &postfixCount);
    if (c.postfix == nullptr) {
        EXPECT_FALSE(ok) << c.expression << " gave " << TokenText(postfix, postfixCount);
        EXPECT_EQ(postfix, nullptr);
    } else {
        ASSERT_TRUE(ok) << c.expression;
        // This includes "()", which converts to an empty list with a non-null pointer; it is the
        // evaluation that rejects it.
        EXPECT_NE(postfix, nullptr);
        EXPECT_EQ(TokenText(postfix, postfixCount), c.postfix) << c.expression;
        std::free(postfix);
    }
    std::free(infix);
    std::free(tokens);
}

// sqr and log appear as operators between two operands, with 2 or 10 put in when the left one is
// missing, so "2sqr9" needs no "*". Operators of equal rank group from the left: 2^3^2 is "2 3 ^ 2
// ^", and 2^sqr9 raises 2 to 2 before the root. neg binds tighter than ^ but looser than "!", so
// -(2)^2 squares -2 while -(3)! negates 6. "--3" converts although its subtraction lacks an
// operand, which the evaluation then finds.
INSTANTIATE_TEST_SUITE_P(Groupings, PostfixTable, testing::Values(
    PostfixCase{"2(3)", "2 * ( 3 )", "2 3 *"},
    PostfixCase{"(2)(3)", "( 2 ) * ( 3 )", "2 3 *"},
    PostfixCase{"2PI", "2 * PI", "2 PI *"},
    PostfixCase{"PI2", "PI * 2", "PI 2 *"},
    PostfixCase{"3!2", "3 ! * 2", "3 ! 2 *"},
    PostfixCase{"3!(2)", "3 ! * ( 2 )", "3 ! 2 *"},
    PostfixCase{"2-(3)", "2 - ( 3 )", "2 3 -"},
    PostfixCase{"(2)-3", "( 2 ) - 3", "2 3 -"},
    PostfixCase{"2sqr9", "2 sqr 9", "2 9 sqr"},
    PostfixCase{"(3)sqr8", "( 3 ) sqr 8", "3 8 sqr"},
    PostfixCase{"2^3^2", "2 ^ 3 ^ 2", "2 3 ^ 2 ^"},
    PostfixCase{"2+3*4", "2 + 3 * 4", "2 3 4 * +"},
    PostfixCase{"(2+3)*4", "( 2 + 3 ) * 4", "2 3 + 4 *"},
    PostfixCase{"2-3-4", "2 - 3 - 4", "2 3 - 4 -"},
    PostfixCase{"2/3*3", "2 / 3 * 3", "2 3 / 3 *"},
    PostfixCase{"2*3^2", "2 * 3 ^ 2", "2 3 2 ^ *"},
    PostfixCase{"-(3)!", "neg ( 3 ) !", "3 ! neg"},
    PostfixCase{"-(2)^2", "neg ( 2 ) ^ 2", "2 neg 2 ^"},
    PostfixCase{"-PI*2", "neg PI * 2", "PI neg 2 *"},
    PostfixCase{"2^-PI", "2 ^ neg PI", "2 PI neg ^"},
    PostfixCase{"2^3!", "2 ^ 3 !", "2 3 ! ^"},
    PostfixCase{"2^sqr9", "2 ^ 2 sqr 9", "2 2 ^ 9 sqr"},
    PostfixCase{"sqr16^2", "2 sqr 16 ^ 2", "2 16 sqr 2 ^"},
    PostfixCase{"sqrsqr16", "2 sqr 2 sqr 16", "2 2 sqr 16 sqr"},
    PostfixCase{"log100+1", "10 log 100 + 1", "10 100 log 1 +"},
    PostfixCase{"log2*50", "10 log 2 * 50", "10 2 log 50 *"},
    PostfixCase{"log100!", "10 log 100 !", "10 100 log !"},
    PostfixCase{"--3", "neg - 3", "neg 3 -"},
    PostfixCase{"-(-(2))", "neg ( neg ( 2 ) )", "2 neg neg"},
    PostfixCase{"()", "( )", ""}));

// These lists either end where an operand is still due or have unbalanced parentheses. Conversion
// catches both, so they never reach the evaluation.
INSTANTIATE_TEST_SUITE_P(Failures, PostfixTable, testing::Values(
    PostfixCase{"2+", "2 +", nullptr},
    PostfixCase{"2sqr", "2 sqr", nullptr},
    PostfixCase{"-", "neg", nullptr},
    PostfixCase{"2(", "2 * (", nullptr},
    PostfixCase{"(2", "( 2", nullptr},
    PostfixCase{"((2)", "( ( 2 )", nullptr},
    PostfixCase{"2)", "2 )", nullptr},
    PostfixCase{"(2))", "( 2 ) )", nullptr},
    PostfixCase{")", ")", nullptr}));

TEST(InsertImplicitMultiplication, SetsItsOutArguments)
{
    Token one[] = {{TOKEN_NUMBER, 1.0}};
    Token *output = reinterpret_cast<Token *>(&output);
    int count = 7;
    // Without a place for the count the call is refused, yet the output pointer must still be
    // cleared.
    EXPECT_FALSE(InsertImplicitMultiplication(one, 1, &output, nullptr));
    EXPECT_EQ(output, nullptr);

    // Made non-null again, since the call above left it null and the next check would otherwise
    // prove nothing.
    output = reinterpret_cast<Token *>(&output);
    EXPECT_FALSE(InsertImplicitMultiplication(one, -1, &output, &count));
    EXPECT_EQ(output, nullptr);

    count = 7;
    // A null list of length 0 is a valid empty input: the call succeeds with a null output and a
    // count of 0.
    EXPECT_TRUE(InsertImplicitMultiplication(nullptr, 0, &output, &count));
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(count, 0);

    count = 7;
    // A null list that claims one token is refused, and the count drops from 7 to 0.
    EXPECT_FALSE(InsertImplicitMultiplication(nullptr, 1, &output, &count));
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(InsertImplicitMultiplication(one, 1, nullptr, &count));
}

TEST(ConvertToPostfix, SetsItsOutArguments)
{
    Token one[] = {{TOKEN_NUMBER, 1.0}};
    Token *output = reinterpret_cast<Token *>(&output);
    int count = 7;
    EXPECT_FALSE(ConvertToPostfix(nullptr, 1, &output, &count));
    EXPECT_EQ(output, nullptr);
    // An empty list is refused here, whereas InsertImplicitMultiplication accepts one.
    EXPECT_FALSE(ConvertToPostfix(one, 0, &output, &count));
    EXPECT_FALSE(ConvertToPostfix(one, -1, &output, &count));
    EXPECT_FALSE(ConvertToPostfix(one, 1, &output, nullptr));
    EXPECT_EQ(output, nullptr);
    EXPECT_FALSE(ConvertToPostfix(one, 1, nullptr, &count));

    // The same token converts once both out-arguments are given, so the refusals above were not
    // due to the list.
    ASSERT_TRUE(ConvertToPostfix(one, 1, &output, &count));
    EXPECT_EQ(TokenText(output, count), "1");
    std::free(output);
}

// A kind outside the enumeration fails wherever it stands, after allocation
// too; the sanitizer build checks that nothing leaks.
TEST(ConvertToPostfix, RefusesUnknownKinds)
{
    // The bad kind stands between two numbers here and at the end of the next list. The two values
    // lie on either side of the valid range, so a check of the upper bound alone could let the
    // negative one through.
    Token middle[] = {{TOKEN_NUMBER, 1.0}, {static_cast<TokenKind>(TOKEN_KIND_COUNT), 0.0}, {TOKEN_NUMBER, 2.0}};
    Token last[] = {{TOKEN_NUMBER, 1.0}, {static_cast<TokenKind>(-1), 0.0}};
    Token *output = reinterpret_cast<Token *>(&output);
    int count = 7;
    EXPECT_FALSE(ConvertToPostfix(middle, 3, &output, &count));
    EXPECT_EQ(output, nullptr);
    EXPECT_FALSE(ConvertToPostfix(last, 2, &output, &count));
    EXPECT_EQ(output, nullptr);
}

}  // namespace
