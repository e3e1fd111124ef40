/*
 * Theme colours: the seven colours a window is drawn with, derived from its
 * background so that everything contrasts with it.
 */
#ifndef CALC_THEME_COLORS_H
#define CALC_THEME_COLORS_H

#include "app/calculator_state.h"
#include "raylib.h"

unsigned char ClampByte(int value);

// Writes the eight theme colour fields from the background alone.
void DeriveThemeColors(CalculatorState *state, Color background);

#endif
