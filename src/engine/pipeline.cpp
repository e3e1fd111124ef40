/*
 * Evaluation pipeline: the engine's one entry. Runs answer substitution,
 * tokenizing, implicit multiplication, postfix conversion, evaluation and
 * formatting in that order, releasing each stage's array as soon as the next
 * stage has run, and turns a failure into the message of the stage that
 * failed.
 */
#include "engine/engine.h"

#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool WriteMessage(char *result, const char *message)
{
    std::snprintf(result, RESULT_TEXT_SIZE, "%s", message);
    return false;
}

}  // namespace

bool IsErrorText(const char *text)
{
    return std::strncmp(text, ERROR_PREFIX, ERROR_PREFIX_LENGTH) == 0;
}

bool SubstituteAnswer(const char *expression, char **out, const char *answer)
{
    if (out) *out = nullptr;
    if (!expression || !out || !answer) return false;

    // Room for every character to become the answer with a "*" on each side.
    size_t length = std::strlen(expression);
    size_t answerLength = std::strlen(answer);
    if (answerLength > SIZE_MAX - 2) return false;
    size_t perCharacter = answerLength + 2;
    if (length != 0 && perCharacter > (SIZE_MAX - 1) / length) return false;
    char *text = static_cast<char *>(std::malloc(length * perCharacter + 1));
    if (!text) return false;

    size_t written = 0;
    size_t i = 0;
    while (expression[i] != '\0') {
        char c = expression[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            i++;
        } else if (std::strncmp(expression + i, "ans", 3) == 0) {
            // The "*" before looks at what is written, the one after at the
            // expression as typed.
            bool separate = answerLength != 0;
            if (separate && written != 0 && IsDigitOrPoint(text[written - 1])) text[written++] = '*';
            std::memcpy(text + written, answer, answerLength);
            written += answerLength;
            if (separate && IsDigitOrPoint(expression[i + 3])) text[written++] = '*';
            i += 3;
        } else {
            text[written++] = c;
            i++;
        }
    }
    text[written] = '\0';
    *out = text;
    return true;
}

bool FormatResult(char *result, double value)
{
    if (!result) return false;
    if (std::isnan(value)) {
        std::snprintf(result, RESULT_TEXT_SIZE, "NAN");
    } else if (std::isinf(value)) {
        std::snprintf(result, RESULT_TEXT_SIZE, "INF");
    } else {
        std::snprintf(result, RESULT_TEXT_SIZE, "%.15g", value);
    }
    return true;
}

bool EvaluateExpression(const char *expression, char *result, const char *answer)
{
    if (!result) return false;
    if (!expression || !answer) return WriteMessage(result, MESSAGE_INVALID_INPUT);

    char *text = nullptr;
    if (!SubstituteAnswer(expression, &text, answer)) return WriteMessage(result, MESSAGE_INVALID_INPUT);

    Token *tokens = nullptr;
    int tokenCount = 0;
    bool tokenized = Tokenize(text, &tokens, &tokenCount);
    std::free(text);
    if (!tokenized) return WriteMessage(result, MESSAGE_UNSUPPORTED_SYMBOL);

    Token *infix = nullptr;
    int infixCount = 0;
    bool inserted = InsertImplicitMultiplication(tokens, tokenCount, &infix, &infixCount);
    std::free(tokens);
    if (!inserted) return WriteMessage(result, MESSAGE_WRONG_FORMAT);

    Token *postfix = nullptr;
    int postfixCount = 0;
    bool converted = ConvertToPostfix(infix, infixCount, &postfix, &postfixCount);
    std::free(infix);
    if (!converted) return WriteMessage(result, MESSAGE_WRONG_FORMAT);

    double value = 0.0;
    bool evaluated = EvaluatePostfix(postfix, postfixCount, &value) && FormatResult(result, value);
    std::free(postfix);
    if (!evaluated) return WriteMessage(result, MESSAGE_MATH_FAILED);
    return true;
}
