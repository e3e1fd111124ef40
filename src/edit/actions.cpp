/*
 * Calculator actions: what each keypad button (and its keyboard twin) does,
 * and the keyboard's own two edits.
 */
#include "edit/actions.h"

#include "edit/edit_buffer.h"
#include "engine/engine.h"
#include "raylib.h"

#include <cstring>

namespace {

void InsertToken(CalculatorState *state, int code)
{
    const char *token = state->multiCharTokens[InsertedTokenRow(code)];
    const int length = static_cast<int>(std::strlen(token));
    // "log(" gets its closing parenthesis with the caret left between the two.
    if (InsertAtCaret(state, token, length, CARET_AFTER_TEXT) && code == ACTION_LOG) {
        InsertAtCaret(state, ")", 1, CARET_BEFORE_TEXT);
    }
    state->lastEditTime = GetTime();
}

void InsertLabelCharacter(CalculatorState *state, int code)
{
    InsertAtCaret(state, state->buttonLabels[code], 1, CARET_AFTER_TEXT);
    state->lastEditTime = GetTime();
}

// Clearing also forgets the previous answer.
void Clear(CalculatorState *state)
{
    state->expression[0] = '\0';
    state->resultText[0] = '\0';
    state->answerText[0] = '\0';
    state->expressionLength = 0;
    state->cursor = 0;
    state->lastEditTime = GetTime();
}

void CaretLeft(CalculatorState *state)
{
    if (state->cursor > 0) state->cursor -= TokenStepWidth(state, state->cursor, false);
    state->lastEditTime = GetTime();
}

void CaretRight(CalculatorState *state)
{
    if (state->cursor < state->expressionLength) state->cursor += TokenStepWidth(state, state->cursor, true);
    state->lastEditTime = GetTime();
}

// A whole token beside the caret goes at once.
void DeleteBesideCaret(CalculatorState *state, bool forward)
{
    DeleteChars(state, TokenStepWidth(state, state->cursor, forward), forward);
    state->lastEditTime = GetTime();
}

// The expression stays for further editing; only a result that is not an
// error becomes the answer that "ans" stands for.
void Evaluate(CalculatorState *state)
{
    EvaluateExpression(state->expression, state->resultText, state->answerText);
    if (!IsErrorText(state->resultText)) {
        std::memcpy(state->answerText, state->resultText, sizeof state->answerText);
    }
}

}  // namespace

void PerformAction(CalculatorState *state, int code)
{
    if (code < 0 || code >= ACTION_COUNT) return;
    // No default: the compiler names any code that has no case here.
    switch (static_cast<ActionCode>(code)) {
    case ACTION_SQR:
    case ACTION_LOG:
    case ACTION_PI:
    case ACTION_ANS:
        InsertToken(state, code);
        return;
    case ACTION_CLEAR:
        Clear(state);
        return;
    case ACTION_OFF:
        state->shouldQuit = true;
        return;
    case ACTION_CARET_LEFT:
        CaretLeft(state);
        return;
    case ACTION_CARET_RIGHT:
        CaretRight(state);
        return;
    case ACTION_DELETE_LEFT:
        DeleteBesideCaret(state, false);
        return;
    case ACTION_EVALUATE:
        Evaluate(state);
        return;
    case ACTION_POWER: case ACTION_FACTORIAL:
    case ACTION_SEVEN: case ACTION_EIGHT: case ACTION_NINE: case ACTION_OPEN_PAREN: case ACTION_CLOSE_PAREN:
    case ACTION_FOUR: case ACTION_FIVE: case ACTION_SIX: case ACTION_MULTIPLY: case ACTION_DIVIDE:
    case ACTION_ONE: case ACTION_TWO: case ACTION_THREE: case ACTION_ADD: case ACTION_SUBTRACT:
    case ACTION_ZERO: case ACTION_POINT: case ACTION_EXPONENT:
        InsertLabelCharacter(state, code);
        return;
    }
}

void TypeCharacter(CalculatorState *state, char typed)
{
    // With a "g" just left of the caret only the row "log" gives a width of 3.
    // The "(" and ")" go in one at a time, so at the length limit the "(" can
    // go in without the ")".
    if (InsertAtCaret(state, &typed, 1, CARET_AFTER_TEXT) && typed == 'g' &&
        TokenStepWidth(state, state->cursor, false) == 3) {
        InsertAtCaret(state, "(", 1, CARET_AFTER_TEXT);
        InsertAtCaret(state, ")", 1, CARET_BEFORE_TEXT);
    }
    state->lastEditTime = GetTime();
}

void DeleteRight(CalculatorState *state)
{
    DeleteBesideCaret(state, true);
}
