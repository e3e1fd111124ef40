/*
 * Assistive view: what the accessible objects show of a frame, taken from
 * the state once its drawing is final, and what changed since the last one.
 */
#ifndef CALC_ASSISTIVE_VIEW_H
#define CALC_ASSISTIVE_VIEW_H

#include "a11y_module.h"
#include "app/calculator_state.h"

// The frame's view: texts, caret, the panel shown, the theme and every box;
// focused says whether the window has the input focus.
void TakeAssistiveView(const CalculatorState *state, bool focused, A11yView *view);

// What changed from before to after; false when nothing did.
bool CompareAssistiveViews(const A11yView &before, const A11yView &after, A11yChanges *changes);

// The box of the expression's character at offset, as the display draws it.
bool ExpressionCharacterBox(const A11yView &view, int offset, A11yBox *box);

#endif
