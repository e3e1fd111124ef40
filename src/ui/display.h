/*
 * Display panel: the expression line with its blinking caret and horizontal
 * scroll, and the right-aligned result line.
 */
#ifndef CALC_DISPLAY_H
#define CALC_DISPLAY_H

#include "app/calculator_state.h"

void DrawCursor(CalculatorState *state);
void DrawDisplay(CalculatorState *state);

#endif
