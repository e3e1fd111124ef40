/*
 * Calculator actions: the thirty commands of the keypad, shared with the
 * keyboard. The code is the keypad button's index, 5 * row + column.
 */
#ifndef CALC_ACTIONS_H
#define CALC_ACTIONS_H

#include "app/calculator_state.h"

void PerformAction(CalculatorState *state, int code);

#endif
