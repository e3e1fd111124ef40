/*
 * Mouse caret placement: a left click on the expression line moves the caret.
 * The middle click that pastes places it the same way (clipboard.h).
 */
#ifndef CALC_MOUSE_CARET_H
#define CALC_MOUSE_CARET_H

#include "app/calculator_state.h"

// In the frame the left button goes down inside the expression line (strictly
// inside 0 < x < displayWidth, marginY < y < marginY + fontSize), puts the
// caret at the character boundary under the mouse, moved to the nearer end of
// a multi-character token it falls inside, and sets lastEditTime. Uses the
// layout metrics the display computed in the previous frame.
void PlaceCursorWithMouse(CalculatorState *state);

// The expression line by the previous frame's metrics: 0 < x < displayWidth,
// marginY < y < marginY + fontSize, edges outside.
Rectangle ExpressionLineArea(const CalculatorState *state);

// Whether the mouse is strictly inside the expression line, by the previous
// frame's metrics (the hit test of a caret click, whichever button).
bool MouseOnExpressionLine(const CalculatorState *state);

// Puts the caret where a click at the mouse position does and sets
// lastEditTime; the caller has made the hit test.
void PlaceCaretAtMouse(CalculatorState *state);

#endif
