/*
 * Calculator actions: the thirty commands of the keypad, shared with the
 * keyboard. The code is the keypad button's index, 5 * row + column, and
 * ActionCode in app/calculator_state.h names each one.
 */
#ifndef CALC_ACTIONS_H
#define CALC_ACTIONS_H

#include "app/calculator_state.h"

// Carries out action code 0..29: insert a token or character at the caret,
// move the caret, delete left of it, clear, quit, or evaluate. Every code but
// quit and evaluate sets lastEditTime, also when an insertion is refused.
// Any other code does nothing.
void PerformAction(CalculatorState *state, int code);

#endif
