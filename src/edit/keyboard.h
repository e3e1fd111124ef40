/*
 * Keyboard input: typed characters, editing keys and the panel switches.
 */
#ifndef CALC_KEYBOARD_H
#define CALC_KEYBOARD_H

#include "app/calculator_state.h"

bool IsAllowedChar(int codepoint);
void HandleKeyboard(CalculatorState *state);

#endif
