/*
 * Copy and paste with other programs, and the pointer's shape that says
 * where a click copies or places the caret.
 */
#ifndef CALC_CLIPBOARD_H
#define CALC_CLIPBOARD_H

#include "app/calculator_state.h"

// The result line (the text area's bottom line, across the whole width) by
// the previous frame's metrics, edges outside.
Rectangle ResultLineArea(const CalculatorState *state);

// Whether the mouse is strictly inside the result line (the text area's
// bottom line, across the whole width), by the previous frame's metrics.
bool MouseOnResultLine(const CalculatorState *state);

// Runs after the caret placement, on input nothing else acts on. A text a
// paste brought goes in at the caret (PasteText). With a result, a left click
// on the result line or the Copy key copies resultText to the clipboard and
// the primary selection, and so do Right Control with C or Insert.
// Shift+Insert, Right Control with V or the Paste key asks for the
// clipboard; a middle click on the expression line places the caret as a
// left click would and asks for the primary selection; what they ask for is
// pasted in the frame it arrives. Then shows the pointer as a hand over a
// result that can be copied, an I-beam over the expression line, and the
// default arrow elsewhere, telling raylib only of a change.
void HandleClipboard(CalculatorState *state);

#endif
