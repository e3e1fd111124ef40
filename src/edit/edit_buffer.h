/*
 * Expression buffer editing: insertion under the length limit, deletion on
 * one side of the caret, and the width of one caret step over the
 * multi-character tokens.
 */
#ifndef CALC_EDIT_BUFFER_H
#define CALC_EDIT_BUFFER_H

#include "app/calculator_state.h"

// Inserts count characters of text at position; refuses the whole insertion
// (false) when the result would exceed EXPRESSION_CAPACITY.
bool InsertText(char *buffer, int length, const char *text, int count, int position);

// Deletes count characters right (forward) or left of the caret.
void DeleteChars(CalculatorState *state, int count, bool forward);

// Width (1..4) of the unit next to position: a whole multi-character token, or 1.
int TokenStepWidth(const CalculatorState *state, int position, bool forward);

#endif
