/*
 * Helpers for the screen tests: run display-only or whole frames against the
 * recording layer and pick out what each panel drew.
 */
#ifndef CALC_TESTS_SCREEN_FRAMES_H
#define CALC_TESTS_SCREEN_FRAMES_H

#include "shell/frame_loop.h"
#include "support/recorded_frame.h"
#include "support/set_expression.h"
#include "ui/display.h"

#include <vector>

// What one frame of the display panel drew.
struct DisplayDraws {
    bool caretShown;
    DrawCall caret;
    bool clipped;
    DrawCall clip;
    std::vector<DrawCall> texts;  // the expression line, then the result line
};

// One frame of the display panel alone, in the frame loop's order.
inline DisplayDraws RunDisplayFrame(CalculatorState *state)
{
    BeginDrawing();
    DrawCursor(state);
    DrawDisplay(state);
    DisplayDraws found{};
    for (const DrawCall &call : RecordFrameDraws()) {
        if (call.kind == DRAW_RECTANGLE) {
            found.caretShown = true;
            found.caret = call;
        } else if (call.kind == DRAW_SCISSOR_BEGIN) {
            found.clipped = true;
            found.clip = call;
        } else if (call.kind == DRAW_TEXT) {
            found.texts.push_back(call);
        }
    }
    EndDrawing();
    return found;
}

// Display frames until the metrics have settled after a size change: the
// first measures charWidth with the old fontSize, the second with the new one,
// and the third places the caret with the margins that follow from it.
inline DisplayDraws SettleDisplay(CalculatorState *state)
{
    RunDisplayFrame(state);
    RunDisplayFrame(state);
    return RunDisplayFrame(state);
}

// Whole frames through the frame loop, the window size and mouse as recorded.
inline void RunFrames(CalculatorState *state, int count)
{
    for (int i = 0; i < count; ++i) RunFrame(state);
}

#endif
