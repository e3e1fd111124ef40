/*
 * Frame loop: opens the window, runs one frame after another until a quit is
 * requested, and closes the window.
 */
#ifndef CALC_FRAME_LOOP_H
#define CALC_FRAME_LOOP_H

#include "app/calculator_state.h"
#include "shell/idle_hint.h"

// Reads the quit request, the window size and the mouse position.
void PollWindowState(CalculatorState *state);

// One frame: poll, input, then everything drawn between BeginDrawing and EndDrawing.
void RunFrame(CalculatorState *state);
// The same, and when the state stands as the last frame left it, the frame
// wait is told when the caret next blinks, and where the pointer may move
// without changing the picture (with our layer's additions).
void RunFrame(CalculatorState *state, IdleWatch *idle);

// The whole run; returns the process's exit status.
int RunCalculator();

#endif
