/*
 * Paste: a text from another program put in at the caret by the rules of
 * typing, as one edit.
 */
#ifndef CALC_PASTE_H
#define CALC_PASTE_H

#include "app/calculator_state.h"

// Trims white space and line ends around the text, then inserts the rest at
// the caret in one piece, the caret after it, and sets lastEditTime. Refuses
// the whole text, changing nothing at all, when any character of the rest
// cannot be typed or the expression would grow past EXPRESSION_CAPACITY; a
// text of white space alone also changes nothing. Pasted text is taken as it
// stands: a "log" in it is not completed. True when the text went in.
bool PasteText(CalculatorState *state, const char *text);

#endif
