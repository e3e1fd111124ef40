/*
 * Assistive units: the view's boxes, laid out in canvas pixels, in the
 * window's own pixels, as assistive technologies are told of them.
 */
#ifndef CALC_ASSISTIVE_UNITS_H
#define CALC_ASSISTIVE_UNITS_H

#include "a11y_module.h"
#include "assistive_window.h"

// The box in the window's pixels, rounded outward so that it covers every
// window pixel the canvas box is drawn on; an empty box stays empty, at its
// corner's place.
A11yBox BoxInWindowUnits(A11yBox box, AssistiveWindowUnits units);

// Every box of the view in the window's pixels; the window's size covers the
// canvas and what lies above and left of it (our own title bar). The
// expression line's layout (font size, margins, scroll) stays in canvas
// pixels: character boxes are measured there and then converted.
void ViewInWindowUnits(A11yView *view, AssistiveWindowUnits units);

bool SameUnits(AssistiveWindowUnits a, AssistiveWindowUnits b);

#endif
