/*
 * Calculator actions: the thirty commands of the keypad, shared with the
 * keyboard. The code is the keypad button's index, 5 * row + column.
 */
#ifndef CALC_ACTIONS_H
#define CALC_ACTIONS_H

#include "app/calculator_state.h"

// The codes that have a name of their own; 5 and 9..27 each insert the one
// character of their keypad label.
constexpr int ACTION_SQR = 0;
constexpr int ACTION_LOG = 1;
constexpr int ACTION_PI = 2;
constexpr int ACTION_CLEAR = 3;
constexpr int ACTION_OFF = 4;
constexpr int ACTION_POWER = 5;
constexpr int ACTION_CARET_LEFT = 6;
constexpr int ACTION_CARET_RIGHT = 7;
constexpr int ACTION_DELETE_LEFT = 8;
constexpr int ACTION_FIRST_CHARACTER = 9;
constexpr int ACTION_LAST_CHARACTER = 27;
constexpr int ACTION_ANS = 28;
constexpr int ACTION_EVALUATE = 29;

// Carries out action code 0..29: insert a token or character at the caret,
// move the caret, delete left of it, clear, quit, or evaluate. Every code but
// quit and evaluate sets lastEditTime, also when an insertion is refused.
// Any other code does nothing.
void PerformAction(CalculatorState *state, int code);

#endif
