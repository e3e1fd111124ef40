/*
 * Fuzz target for the whole pipeline. The input is an expression, or an
 * answer text, a newline and an expression. Besides the sanitizers' own
 * checks it holds every call to the result-text convention: a NUL inside
 * the buffer, "ERROR" exactly when the call returns false, one of the four
 * messages on failure, a short value text on success, and the same result
 * from the same input.
 */
#include "engine/engine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A value is "NAN", "INF" or "%.15g" of a double: a sign, 15 digits, a
// point and an exponent such as e-308.
constexpr size_t LONGEST_VALUE_TEXT = 22;

bool IsMessage(const char *text)
{
    return std::strcmp(text, MESSAGE_INVALID_INPUT) == 0 || std::strcmp(text, MESSAGE_UNSUPPORTED_SYMBOL) == 0 ||
           std::strcmp(text, MESSAGE_WRONG_FORMAT) == 0 || std::strcmp(text, MESSAGE_MATH_FAILED) == 0;
}

void Check(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *copy = static_cast<char *>(std::malloc(size + 1));
    if (!copy) return 0;
    std::memcpy(copy, data, size);
    copy[size] = '\0';

    // An answer is always a result text, so it is cut to the buffer's size.
    const char *answer = "";
    const char *expression = copy;
    char *newline = static_cast<char *>(std::memchr(copy, '\n', size));
    if (newline) {
        *newline = '\0';
        if (newline - copy >= RESULT_TEXT_SIZE) copy[RESULT_TEXT_SIZE - 1] = '\0';
        answer = copy;
        expression = newline + 1;
    }

    char result[RESULT_TEXT_SIZE];
    char again[RESULT_TEXT_SIZE];
    std::memset(result, 'x', sizeof result);
    bool ok = EvaluateExpression(expression, result, answer);
    Check(std::memchr(result, '\0', sizeof result) != nullptr);
    Check(ok != IsErrorText(result));
    Check(ok ? std::strlen(result) <= LONGEST_VALUE_TEXT : IsMessage(result));

    Check(EvaluateExpression(expression, again, answer) == ok);
    Check(std::strcmp(result, again) == 0);

    std::free(copy);
    return 0;
}
