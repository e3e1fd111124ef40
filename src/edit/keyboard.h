/*
 * Keyboard input: typed characters, editing keys and the panel switches.
 */
#ifndef CALC_KEYBOARD_H
#define CALC_KEYBOARD_H

#include "app/calculator_state.h"

// True for the codes of the 31 characters that can be typed,
// "0123456789 +-*/.()!^sqrloganPIE"; false for everything else.
bool IsAllowedChar(int codepoint);

// Drains the frame's typed characters (inserted at the caret, "log"
// completing to "log()"), then its pressed keys, then applies at most one
// auto-repeat each of Backspace, Left, Right and Delete. Tab and F1 switch
// the lower panel.
void HandleKeyboard(CalculatorState *state);

#endif
