/*
 * The accessible focus: which object a screen reader is told has the
 * keyboard. The keys themselves always edit the expression; the focus only
 * follows the lower panel, so that a screen reader names the panel that
 * shows: the entry beside the keypad, the swatch of the theme in use in the
 * theme picker, the first line of the help page.
 */
#ifndef CALC_A11Y_FOCUS_H
#define CALC_A11Y_FOCUS_H

#include "a11y_module.h"

// The node with the accessible focus, or -1 while the window has no focus.
int FocusNode(const A11yView &view);

#endif
