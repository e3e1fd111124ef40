/*
 * Display panel: the expression line with its blinking caret and horizontal
 * scroll, and the right-aligned result line.
 */
#ifndef CALC_DISPLAY_H
#define CALC_DISPLAY_H

#include "app/calculator_state.h"

// Runs first of the two. In the shown half of the caret's blink (counted from
// lastEditTime) it measures charWidth at fontSize, moves scrollOffset so that
// the caret stays between the margins and the line leaves no room at its
// right end, and draws the caret, unclipped. In the hidden half it measures,
// moves and draws nothing, so a resize shifts the line only once the caret
// shows again. Reads expression, cursor, lastEditTime and textColor, and the
// fontSize, marginX, marginY and displayWidth that DrawDisplay left in the
// previous frame (all 0 before the first). Writes charWidth and scrollOffset.
void DrawCursor(CalculatorState *state);

// The first time after `now` at which the caret's blink (counted from
// lastEditTime) shows otherwise than at `now`; `now` itself when that is not
// known.
double CaretPhaseHoldsUntil(double lastEditTime, double now);

// Runs second. Computes displayWidth, fontSize and marginY from this frame's
// window size and marginX from the charWidth DrawCursor has just measured,
// then draws the expression shifted by scrollOffset and the result
// right-aligned under it (in errorColor for an error, shortened with "..."
// when too wide), both clipped to the text area; a text area with no width
// or height shows neither. Reads expression, resultText, screenWidth,
// screenHeight and the theme colours, and never changes resultText. The four
// metrics it writes are what DrawCursor and PlaceCursorWithMouse use in the
// next frame, and DrawHelp in this one.
void DrawDisplay(CalculatorState *state);

#endif
