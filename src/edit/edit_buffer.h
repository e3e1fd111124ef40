/*
 * Expression buffer editing: insertion under the length limit (anywhere, or
 * at the caret), deletion on one side of the caret, and the width of one
 * caret step over the multi-character tokens. None of these touches the screen, the clock or the
 * result; the actions build every edit from them.
 */
#ifndef CALC_EDIT_BUFFER_H
#define CALC_EDIT_BUFFER_H

#include "app/calculator_state.h"

// Inserts exactly count characters of text (which need not be terminated) at
// position of a NUL-terminated buffer holding length characters. Refuses the
// whole insertion (false, buffer untouched) when length + count would exceed
// EXPRESSION_CAPACITY. Updates neither expressionLength nor cursor: the
// caller adds count to the length, and to the caret where it follows the text
// (InsertAtCaret does both for an insertion at the caret).
bool InsertText(char *buffer, int length, const char *text, int count, int position);

// Where the caret stands after an insertion at it.
enum CaretPlacement {
    CARET_AFTER_TEXT,   // it moves past the inserted text
    CARET_BEFORE_TEXT,  // it stays, the inserted text right of it
};

// Inserts exactly count characters of text at the caret with InsertText and,
// when they go in, adds count to expressionLength (and to cursor for
// CARET_AFTER_TEXT). False, with nothing changed, when refused.
bool InsertAtCaret(CalculatorState *state, const char *text, int count, CaretPlacement caret);

// Deletes count characters right of the caret (forward) or left of it,
// clamped to what is there; keeps expressionLength and cursor up to date.
// Looks for no tokens itself: callers pass TokenStepWidth's width.
void DeleteChars(CalculatorState *state, int count, bool forward);

// Width (1..4) of the unit that begins at position (forward) or ends at it:
// the first multi-character token in table order lying wholly on that side
// and touching position, else 1.
int TokenStepWidth(const CalculatorState *state, int position, bool forward);

#endif
