/*
 * Expression engine: text in, result text out.
 *
 * EvaluateExpression runs the whole pipeline: answer substitution, tokenizing,
 * implicit multiplication, conversion to postfix, postfix evaluation and
 * formatting. Every stage that makes a token array allocates it with malloc;
 * the caller of that stage releases it with free. Depends on the C standard
 * library only.
 */
#ifndef CALC_ENGINE_H
#define CALC_ENGINE_H

#include <cstdint>

// Size of a result buffer, NUL included.
constexpr int RESULT_TEXT_SIZE = 64;

enum TokenKind : int32_t {
    TOKEN_NUMBER,
    TOKEN_PI,
    TOKEN_ADD,
    TOKEN_SUBTRACT,
    TOKEN_MULTIPLY,
    TOKEN_DIVIDE,
    TOKEN_POWER,
    TOKEN_ROOT,
    TOKEN_LOG,
    TOKEN_FACTORIAL,
    TOKEN_NEGATE,
    TOKEN_LEFT_PAREN,
    TOKEN_RIGHT_PAREN,
};

struct Token {
    TokenKind kind;
    double value;  // the number for TOKEN_NUMBER, 0.0 for every other kind
};

// The pipeline: writes the value or an "ERROR..." message into result (64 bytes).
bool EvaluateExpression(const char *expression, char *result, const char *answer);

// White space out, every "ans" replaced by the answer; *out is malloc'ed.
bool SubstituteAnswer(const char *expression, char **out, const char *answer);

// "NAN", "INF" or "%.15g" of value into result (64 bytes).
bool FormatResult(char *result, double value);

bool Tokenize(const char *text, Token **tokens, int *count);
bool InsertImplicitMultiplication(const Token *input, int inputCount, Token **output, int *outputCount);
bool ConvertToPostfix(const Token *input, int inputCount, Token **output, int *outputCount);
bool EvaluatePostfix(const Token *tokens, int count, double *value);

double Factorial(uint64_t n);
double IntegerPower(uint64_t n, double x);
double NthRoot(uint64_t n, double x);
double LogBase(uint64_t n, double x);

#endif
