/*
 * Golden screens replayed without a window: a row's steps on the recording
 * backend, which keeps the pixels its presents draw, and the screen they
 * leave, in either phase of the caret's blink.
 */
#ifndef CALC_TESTS_SUPPORT_GOLDEN_HEADLESS_H
#define CALC_TESTS_SUPPORT_GOLDEN_HEADLESS_H

#include "app/calculator_state.h"
#include "golden_screens.h"
#include "rgb_image.h"

// A fresh calculator on the recording backend, the row's size and steps, and
// frames for the layout to settle.
void ReplayHeadless(const GoldenScreen &screen, CalculatorState *state);

// One more frame with the clock in the phase, and the pixels it leaves shown.
RgbImage HeadlessScreen(CalculatorState *state, GoldenPhase phase);

#endif
