/*
 * Postfix evaluation: computes a postfix list's value on a stack of doubles,
 * applying each operator's domain rules and the numeric primitives, and
 * refusing any two-operand result that is not a finite number.
 */
#include "engine/engine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr double PI_VALUE = 3.141592653589793;

// 2^64: the first value that does not fit an unsigned 64-bit integer.
constexpr double TWO_TO_64 = 18446744073709551616.0;

// Whole: an integer from 0 up to, not including, 2^64, so that the
// truncation to uint64_t gives it back. Tested without converting values
// that do not fit, which would be undefined.
bool IsWhole(double x, uint64_t *n)
{
    if (!(x >= 0.0 && x < TWO_TO_64) || std::trunc(x) != x) return false;
    *n = static_cast<uint64_t>(x);
    return true;
}

bool IsFinite(double x)
{
    return !std::isnan(x) && std::fabs(x) <= 1.7976931348623157e308;
}

// A two-operand operator applied to a (left) and b (right); false for an
// operand outside the operator's domain or a kind that takes two operands
// but is none of these.
bool ApplyBinary(TokenKind kind, double a, double b, double *value)
{
    uint64_t n = 0;
    switch (kind) {
    case TOKEN_ADD: *value = a + b; return true;
    case TOKEN_SUBTRACT: *value = a - b; return true;
    case TOKEN_MULTIPLY: *value = a * b; return true;
    case TOKEN_DIVIDE:
        if (b == 0.0) return false;
        *value = a / b;
        return true;
    case TOKEN_POWER:
        if (b < 0.0 || !IsWhole(b, &n)) return false;
        *value = IntegerPower(n, a);
        return true;
    case TOKEN_ROOT:
        if (a <= 0.0 || !IsWhole(a, &n)) return false;
        *value = NthRoot(n, b);
        return true;
    case TOKEN_LOG:
        if (a <= 0.0 || a == 1.0 || !IsWhole(a, &n) || b <= 0.0) return false;
        *value = LogBase(n, b);
        return true;
    default:
        return false;
    }
}

// One token against the stack of depth *depth; false on any failure.
bool Apply(const Token *token, double *stack, int *depth)
{
    switch (token->kind) {
    case TOKEN_NUMBER:
        stack[(*depth)++] = token->value;
        return true;
    case TOKEN_PI:
        stack[(*depth)++] = PI_VALUE;
        return true;
    case TOKEN_NEGATE:
        // 0 - x, so that the negation of 0 is +0.
        if (*depth < 1) return false;
        stack[*depth - 1] = 0.0 - stack[*depth - 1];
        return true;
    case TOKEN_FACTORIAL: {
        if (*depth < 1) return false;
        uint64_t n = 0;
        double x = stack[*depth - 1];
        if (x < 0.0 || !IsWhole(x, &n)) return false;
        stack[*depth - 1] = Factorial(n);
        return true;
    }
    default: {
        if (*depth < 2) return false;
        double b = stack[--(*depth)];
        double a = stack[*depth - 1];
        double value = 0.0;
        if (!ApplyBinary(token->kind, a, b, &value) || !IsFinite(value)) return false;
        stack[*depth - 1] = value;
        return true;
    }
    }
}

}  // namespace

bool EvaluatePostfix(const Token *tokens, int count, double *value)
{
    if (!tokens || !value || count <= 0) return false;
    // Every token pushes at most one value.
    double *stack = static_cast<double *>(std::malloc(static_cast<size_t>(count) * sizeof(double)));
    if (!stack) return false;

    int depth = 0;
    bool ok = true;
    for (int i = 0; i < count && ok; i++) ok = Apply(&tokens[i], stack, &depth);
    if (ok && depth != 1) ok = false;
    if (ok) *value = stack[0];
    std::free(stack);
    return ok;
}
