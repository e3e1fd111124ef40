/*
 * Theme picker: the thirty palette swatches in the keypad's grid.
 */
#ifndef CALC_THEME_PICKER_H
#define CALC_THEME_PICKER_H

#include "app/calculator_state.h"
#include "raylib.h"

void DrawThemePicker(CalculatorState *state);

// Draws one swatch; true when it was clicked in this frame.
bool DrawSwatch(CalculatorState *state, Color color, Rectangle cell);

#endif
