/*
 * One whole frame of the calculator (every slot, the keypad shown) at the
 * start size against the recording layer: a 1000-character expression with
 * the caret at its end, and a result too wide for the display, so the scroll
 * and the truncation both run.
 */
#include "shell/frame_loop.h"
#include "raylib_record.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void BM_WholeFrame(benchmark::State &bench)
{
    RecordReset();
    CalculatorState state;
    InitCalculator(&state);
    for (int i = 0; i < EXPRESSION_CAPACITY; ++i) state.expression[i] = "12+"[i % 3];
    state.expression[EXPRESSION_CAPACITY] = '\0';
    state.expressionLength = EXPRESSION_CAPACITY;
    state.cursor = EXPRESSION_CAPACITY;
    std::strcpy(state.resultText, "-1.79769313486232e+308");
    RecordSetMouse(250.0f, 470.0f);  // over a button: the hover fill
    // Settle the layout so every measured frame scrolls and truncates alike.
    for (int i = 0; i < 3; ++i) RunFrame(&state);

    for (auto _ : bench) {
        RunFrame(&state);
        RecordClearCallLog();
    }
    bool truncated = false;
    for (const DrawCall &call : RecordFrameDraws()) {
        if (call.kind == DRAW_TEXT && call.text.ends_with("...")) truncated = true;
    }
    if (state.scrollOffset == 0 || !truncated) bench.SkipWithError("the frame did not scroll and truncate");
}
BENCHMARK(BM_WholeFrame);

}  // namespace

BENCHMARK_MAIN();
