/*
 * Mouse caret placement: a click on the expression line moves the caret.
 */
#ifndef CALC_MOUSE_CARET_H
#define CALC_MOUSE_CARET_H

#include "app/calculator_state.h"

void PlaceCursorWithMouse(CalculatorState *state);

#endif
