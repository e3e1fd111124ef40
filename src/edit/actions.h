/*
 * Calculator actions: the thirty commands of the keypad, shared with the
 * keyboard, and the two edits only the keyboard makes (a typed character,
 * deleting right of the caret). An action's code is the keypad button's
 * index, 5 * row + column, and ActionCode in app/calculator_state.h names
 * each one.
 */
#ifndef CALC_ACTIONS_H
#define CALC_ACTIONS_H

#include "app/calculator_state.h"

// Carries out action code 0..29: insert a token or character at the caret,
// move the caret, delete left of it, clear, quit, or evaluate. Every code but
// quit and evaluate sets lastEditTime, also when an insertion is refused.
// Any other code does nothing.
void PerformAction(CalculatorState *state, int code);

// Inserts a typed character at the caret; a "g" that completes "log" left of
// the caret adds "(" and ")" with the caret between them. Sets lastEditTime,
// also when the expression has no room. Which characters may be typed is the
// caller's to decide.
void TypeCharacter(CalculatorState *state, char typed);

// Deletes the unit right of the caret (a whole multi-character token, else
// one character), as Delete does; sets lastEditTime.
void DeleteRight(CalculatorState *state);

#endif
