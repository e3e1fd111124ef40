/*
 * Expression engine: text in, result text out.
 *
 * EvaluateExpression runs the whole pipeline: answer substitution, tokenizing,
 * implicit multiplication, conversion to postfix, postfix evaluation and
 * formatting. Every stage that makes a text or token array allocates it with
 * malloc; the caller of that stage owns it and releases it with free. Array
 * out-arguments are set to null first and stay null after any failure.
 * Depends on the C standard library only; keeps no state between calls.
 */
#ifndef CALC_ENGINE_H
#define CALC_ENGINE_H

#include <cstdint>

// Size of a result buffer, NUL included.
constexpr int RESULT_TEXT_SIZE = 64;

// Every error message begins with these five characters, and no value does.
constexpr const char *ERROR_PREFIX = "ERROR";
constexpr int ERROR_PREFIX_LENGTH = 5;

// True when text begins with ERROR_PREFIX, case and all: the one test of
// whether a result text is an error message. A shorter text is none.
bool IsErrorText(const char *text);

// The four error messages, exactly as the result buffer receives them.
constexpr const char *MESSAGE_INVALID_INPUT = "ERROR: Invalid input";
constexpr const char *MESSAGE_UNSUPPORTED_SYMBOL = "ERROR: Unsupported symbol";
constexpr const char *MESSAGE_WRONG_FORMAT = "ERROR: Wrong expression format";
constexpr const char *MESSAGE_MATH_FAILED = "ERROR: Math operation failed";

// Token kinds, stored as 32-bit integers.
enum TokenKind : int32_t {
    TOKEN_NUMBER,       // an operand; value holds it (implicit degree and base too)
    TOKEN_PI,           // the constant pi, supplied by the evaluator
    TOKEN_ADD,          // "+"
    TOKEN_SUBTRACT,     // "-" where no operand is expected
    TOKEN_MULTIPLY,     // "*", typed or inserted between side-by-side operands
    TOKEN_DIVIDE,       // "/"
    TOKEN_POWER,        // "^", whole non-negative exponent
    TOKEN_ROOT,         // "sqr": degree on the left, radicand on the right
    TOKEN_LOG,          // "log": base on the left, argument on the right
    TOKEN_FACTORIAL,    // postfix "!"
    TOKEN_NEGATE,       // "-" where an operand is expected and no digit or "." follows
    TOKEN_LEFT_PAREN,   // "("
    TOKEN_RIGHT_PAREN,  // ")"
};

// Number of token kinds: a kind at or past it is one the engine does not know.
constexpr int TOKEN_KIND_COUNT = TOKEN_RIGHT_PAREN + 1;

struct Token {
    TokenKind kind;
    double value;  // the number for TOKEN_NUMBER, 0.0 for every other kind
};

// The pipeline. Writes the value ("NAN", "INF" or "%.15g") or one of the four
// messages into result (RESULT_TEXT_SIZE bytes). True when result holds a
// value; false for an error message or when result is null. The expression
// and the answer are only read.
bool EvaluateExpression(const char *expression, char *result, const char *answer);

// Drops white space and replaces every "ans" by the answer text, with a "*"
// on a side where a digit or "." touches it. *out is a malloc'ed text the
// caller releases. False on a null argument, a size that does not fit
// size_t, or no memory.
bool SubstituteAnswer(const char *expression, char **out, const char *answer);

// "NAN", "INF" or "%.15g" of value into result (RESULT_TEXT_SIZE bytes).
// False only when result is null.
bool FormatResult(char *result, double value);

// A decimal digit or the decimal point: the characters a number literal
// begins with, and those that make "ans" multiply with its neighbour.
bool IsDigitOrPoint(char c);

// Cuts text (no white space allowed) into tokens. *tokens receives a
// malloc'ed array with room for strlen(text) tokens, *count the number used.
// Empty text: true, *tokens null, *count 0. Null text or count: false.
bool Tokenize(const char *text, Token **tokens, int *count);

// Copies input, inserting TOKEN_MULTIPLY between an operand and an operand
// that follows it directly. Output room: twice the input count. An input
// count of 0 gives true with a null output.
bool InsertImplicitMultiplication(const Token *input, int inputCount, Token **output, int *outputCount);

// Reorders an infix list into postfix order. Fails on an empty list, a list
// ending in an operator other than "!" or in "(", unbalanced parentheses or
// an unknown kind. () converts to an empty (non-null) list.
bool ConvertToPostfix(const Token *input, int inputCount, Token **output, int *outputCount);

// Computes the value of a postfix list; *value is written on success only.
bool EvaluatePostfix(const Token *tokens, int count, double *value);

// n! by a double product n * (n-1) * ... * 2 from 1.0; NaN above 60.
double Factorial(uint64_t n);

// x to the power n by repeated squaring from the top bit down; 0^0 is 1.
double IntegerPower(uint64_t n, double x);

// The n-th root of x by Newton's iteration r += (x / r^(n-1) - r) / n from
// x / n, ending when a step is below 1e-6. At most NTH_ROOT_MAX_STEPS steps
// are run; a step that leaves the estimate unchanged, or that brings it back
// to its value of two steps before, ends the iteration with the current
// estimate. An iteration that has not ended by then gives the real root
// computed from logarithms instead. NaN for n = 0 and for an even n with a
// negative x; 0 for x = 0.
constexpr int NTH_ROOT_MAX_STEPS = 10000;
double NthRoot(uint64_t n, double x);

// log(x) / log(n); NaN for n = 0.
double LogBase(uint64_t n, double x);

#endif
