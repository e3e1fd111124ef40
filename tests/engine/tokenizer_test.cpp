/*
 * Tests of the tokenizer: the token lists it makes, its failures and its
 * out-arguments.
 */
#include "engine/engine.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Runs the tokenizer over a table of texts and compares the list it returns, written out as one
// string, with the expected one. Both table instantiations share one test body, in which a null
// expectation selects the failure checks. Two separate tests cover what the table cannot: null or
// stale out-arguments and exact literal values. The caller owns each returned list and releases it
// with free.
struct TokenizeCase {
    const char *text;
    const char *tokens;  // nullptr where tokenizing fails
};

// Names the case in test listings.
void PrintTo(const TokenizeCase &c, std::ostream *os)
{
    PrintQuoted(c.text, os);
}

class TokenizeTable : public testing::TestWithParam<TokenizeCase> {};

TEST_P(TokenizeTable, GivesTheTokens)
{
    const TokenizeCase &c = GetParam();
    Token *tokens = nullptr;
    // Neither 0 nor a possible length, so the zero expected after a failure must have been written
    // by the call.
    int count = -1;
    bool ok = Tokenize(c.text, &tokens, &count);
    if (c.tokens == nullptr) {
        EXPECT_FALSE(ok) << "\"" << c.text << "\" gave " << TokenText(tokens, count);
        EXPECT_EQ(tokens, nullptr);
        EXPECT_EQ(count, 0);
    } else {
        ASSERT_TRUE(ok) << "\"" << c.text << "\"";
        EXPECT_EQ(TokenText(tokens, count), c.tokens) << "\"" << c.text << "\"";
        for (int i = 0; i < count; i++) {
            // Operators, parentheses and PI must carry a value of exactly 0; only number tokens
            // hold one.
            if (tokens[i].kind != TOKEN_NUMBER) {
                EXPECT_EQ(tokens[i].value, 0.0);
            }
        }
    }
    std::free(tokens);
}

// A sqr or log with no value before it gains a 2 or 10, except right after a negation: "-sqr4"
// stays "neg sqr 4". A minus where a value is due joins a following literal, so "2--3" gives 2, -,
// -3, while "--3" gives neg, -, 3.
INSTANTIATE_TEST_SUITE_P(Lists, TokenizeTable, testing::Values(
    TokenizeCase{"sqr9", "2 sqr 9"},
    TokenizeCase{"2sqr9", "2 sqr 9"},
    TokenizeCase{"3sqr8", "3 sqr 8"},
    TokenizeCase{"(3)sqr8", "( 3 ) sqr 8"},
    TokenizeCase{"PIsqr8", "PI sqr 8"},
    TokenizeCase{"3!sqr8", "3 ! sqr 8"},
    TokenizeCase{"-sqr4", "neg sqr 4"},
    TokenizeCase{"sqrsqr16", "2 sqr 2 sqr 16"},
    TokenizeCase{"log100", "10 log 100"},
    TokenizeCase{"2+log8", "2 + 10 log 8"},
    TokenizeCase{"(log8)", "( 10 log 8 )"},
    TokenizeCase{"2^log8", "2 ^ 10 log 8"},
    TokenizeCase{"-3!", "-3 !"},
    TokenizeCase{"-(3)", "neg ( 3 )"},
    TokenizeCase{"2-3", "2 - 3"},
    TokenizeCase{"2--3", "2 - -3"},
    TokenizeCase{"--3", "neg - 3"},
    TokenizeCase{"2*-3", "2 * -3"},
    TokenizeCase{"2/-PI", "2 / neg PI"},
    TokenizeCase{"2^-1", "2 ^ -1"},
    TokenizeCase{"(-1)-1", "( -1 ) - 1"},
    TokenizeCase{"3!-1", "3 ! - 1"},
    TokenizeCase{"-.5", "-0.5"},
    TokenizeCase{"PI2", "PI 2"},
    TokenizeCase{"pi", "PI"},
    TokenizeCase{"2E3", "2000"},
    TokenizeCase{"3E+2", "300"},
    TokenizeCase{"3E-2", "0.029999999999999999"},
    TokenizeCase{"5.", "5"},
    TokenizeCase{".5", "0.5"},
    TokenizeCase{"0x10", "16"},
    TokenizeCase{"1e999", "inf"},
    TokenizeCase{")", ")"},
    TokenizeCase{"())", "( ) )"},
    TokenizeCase{"", ""}));

// PI and pi are accepted above, but mixed case is not. A lone ")" passes there too, while ")5" and
// "))" fail here.
INSTANTIATE_TEST_SUITE_P(Failures, TokenizeTable, testing::Values(
    TokenizeCase{"2E", nullptr},
    TokenizeCase{"E3", nullptr},
    TokenizeCase{"Pi", nullptr},
    TokenizeCase{"pI", nullptr},
    TokenizeCase{"1.2.3", nullptr},
    TokenizeCase{"1..2", nullptr},
    TokenizeCase{"-1.2.", nullptr},
    TokenizeCase{".", nullptr},
    TokenizeCase{"-.", nullptr},
    TokenizeCase{")5", nullptr},
    TokenizeCase{"))", nullptr},
    TokenizeCase{"2 3", nullptr},
    TokenizeCase{"2\t", nullptr},
    TokenizeCase{"sq", nullptr},
    TokenizeCase{"lo", nullptr},
    TokenizeCase{"ans", nullptr},
    TokenizeCase{"INF", nullptr},
    TokenizeCase{"2%3", nullptr},
    TokenizeCase{"\x80", nullptr}));

TEST(Tokenize, SetsItsOutArguments)
{
    // The variable's own address serves as a non-null marker that is never dereferenced; a null
    // afterwards proves the call wrote it.
    Token *tokens = reinterpret_cast<Token *>(&tokens);
    int count = 7;
    EXPECT_FALSE(Tokenize(nullptr, &tokens, &count));
    EXPECT_EQ(tokens, nullptr);

    // Set again because the previous call left null here.
    tokens = reinterpret_cast<Token *>(&tokens);
    EXPECT_FALSE(Tokenize("1", &tokens, nullptr));
    EXPECT_EQ(tokens, nullptr);
    EXPECT_FALSE(Tokenize("1", nullptr, &count));

    tokens = reinterpret_cast<Token *>(&tokens);
    EXPECT_TRUE(Tokenize("", &tokens, &count));
    EXPECT_EQ(tokens, nullptr);
    EXPECT_EQ(count, 0);
}

TEST(Tokenize, ReadsLiteralsWithStrtod)
{
    Token *tokens = nullptr;
    int count = 0;
    // The second literal is subnormal, a range in which strtod may report ERANGE, yet it must be
    // accepted with its value intact.
    ASSERT_TRUE(Tokenize("0.1*-1e-320", &tokens, &count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(tokens[0].value, 0.1);
    EXPECT_EQ(tokens[2].value, -1e-320);
    std::free(tokens);

    ASSERT_TRUE(Tokenize("-1e999", &tokens, &count));
    ASSERT_EQ(count, 1);
    // The sign is checked apart because isinf tells only that the value is infinite.
    EXPECT_TRUE(std::isinf(tokens[0].value) && tokens[0].value < 0);
    std::free(tokens);
}

}  // namespace
