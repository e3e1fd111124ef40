/*
 * Puts an expression and a caret straight into the state, as if typed.
 */
#ifndef CALC_TESTS_SET_EXPRESSION_H
#define CALC_TESTS_SET_EXPRESSION_H

#include "app/calculator_state.h"

#include <cstring>
#include <string>

// The rest of the buffer is zeroed, so no earlier text shows past the NUL.
inline void SetExpression(CalculatorState *state, const std::string &text, int cursor)
{
    std::memset(state->expression, 0, sizeof state->expression);
    std::memcpy(state->expression, text.data(), text.size());
    state->expressionLength = static_cast<int>(text.size());
    state->cursor = cursor;
}

#endif
