/*
 * Helpers for tests that run the calculator against the recording layer.
 */
#ifndef CALC_TESTS_RECORDED_FRAME_H
#define CALC_TESTS_RECORDED_FRAME_H

#include "app/calculator_state.h"
#include "raylib_record.h"

#include <vector>

// A fresh recording layer and a state at its start values.
inline void StartRecordedCalculator(CalculatorState *state)
{
    RecordReset();
    InitCalculator(state);
}

// The recorded draws of one kind, in order.
inline std::vector<DrawCall> DrawsOfKind(DrawKind kind)
{
    std::vector<DrawCall> found;
    for (const DrawCall &call : RecordFrameDraws()) {
        if (call.kind == kind) found.push_back(call);
    }
    return found;
}

inline bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

#endif
