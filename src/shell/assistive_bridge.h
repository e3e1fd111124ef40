/*
 * Assistive bridge: the calculator's side of the accessibility module.
 */
#ifndef CALC_ASSISTIVE_BRIDGE_H
#define CALC_ASSISTIVE_BRIDGE_H

#include "app/calculator_state.h"

// Once a frame, after the panels are drawn and before the frame is shown.
// Until an accessibility bus may be up this only looks for one now and then;
// once the module is loaded and registered it tells the module what the
// frame changed. Never fails: without a bus or a module nothing happens.
void ShareFrameWithAssistiveTechnology(const CalculatorState *state);

// Unloads the module when the window closes.
void EndAssistiveTechnology();

#endif
