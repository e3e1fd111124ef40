/*
 * Button pad: thirty buttons in the lower 70% of the window.
 */
#ifndef CALC_KEYPAD_H
#define CALC_KEYPAD_H

#include "app/calculator_state.h"
#include "raylib.h"

void DrawKeypad(CalculatorState *state);

// Draws one button; true when it was clicked in this frame.
bool DrawButton(CalculatorState *state, const char *label, Rectangle cell);

#endif
