/*
 * Idle hint: how long the frame just drawn stands when no input comes.
 *
 * A frame is drawn from the state, the input and the clock, and the clock
 * shows only in the caret's blink. So when a frame leaves the whole state as
 * the frame before left it (the mouse aside, which each frame reads afresh),
 * the frames that follow without input draw the same picture until the
 * caret's phase next changes.
 */
#ifndef CALC_IDLE_HINT_H
#define CALC_IDLE_HINT_H

#include "app/calculator_state.h"

// The state as the last frame left it, the mouse at 0.
struct IdleWatch {
    bool seen;  // false before the first frame
    CalculatorState previous;
    CalculatorState standing;  // room for this frame's state to be compared
};

// After a frame's slots: the time up to which, without input, every frame
// would draw what this one drew, or 0 when that is not known. frameStart is
// the clock read before the frame's first slot.
double IdleUntil(IdleWatch *watch, const CalculatorState &state, double frameStart);

#endif
