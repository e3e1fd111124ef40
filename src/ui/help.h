/*
 * Help overlay: the eight help lines, sized to the window.
 */
#ifndef CALC_HELP_H
#define CALC_HELP_H

#include "app/calculator_state.h"

void DrawHelp(CalculatorState *state);

#endif
