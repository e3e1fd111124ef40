/*
 * Editing benchmarks: a caret click that measures every prefix of a
 * 1000-character expression, and a 256-character burst typed in one frame.
 */
#include "edit/keyboard.h"
#include "edit/mouse_caret.h"

#include "raylib_record.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

void FillExpression(CalculatorState *state, const std::string &text)
{
    std::memcpy(state->expression, text.data(), text.size());
    state->expression[text.size()] = '\0';
    state->expressionLength = static_cast<int>(text.size());
    state->cursor = 0;
}

// A mix of digits, operators and tokens, n characters long.
std::string Mixed(int n)
{
    const std::string pattern = "12+log(3)*PI-ans/sqr(2)^E!";
    std::string text;
    while (static_cast<int>(text.size()) < n) text += pattern;
    return text.substr(0, static_cast<size_t>(n));
}

// The click lands right of the last character, so the scan measures all 1000 prefixes.
void BM_PlaceCursorWithMouse1000(benchmark::State &bench)
{
    RecordReset();
    CalculatorState state;
    InitCalculator(&state);
    FillExpression(&state, Mixed(EXPRESSION_CAPACITY));
    state.fontSize = 40;
    state.marginX = 20;
    state.marginY = 20;
    state.displayWidth = 460;
    state.scrollOffset = MeasureText(state.expression, state.fontSize);
    state.mouse = {400.0f, 40.0f};
    RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
    for (auto _ : bench) {
        state.cursor = 0;
        PlaceCursorWithMouse(&state);
        benchmark::DoNotOptimize(state.cursor);
    }
    if (state.cursor != EXPRESSION_CAPACITY) bench.SkipWithError("the click did not reach the end");
}
BENCHMARK(BM_PlaceCursorWithMouse1000)->Unit(benchmark::kMicrosecond);

// 256 characters typed between two frames, "log" completions included.
void BM_HandleKeyboardBurst256(benchmark::State &bench)
{
    RecordReset();
    CalculatorState state;
    InitCalculator(&state);
    const std::string burst = Mixed(256);
    for (auto _ : bench) {
        bench.PauseTiming();
        FillExpression(&state, "");
        RecordQueueText(burst.c_str());
        bench.ResumeTiming();
        HandleKeyboard(&state);
        benchmark::DoNotOptimize(state.expressionLength);
    }
    if (state.expressionLength < 256) bench.SkipWithError("the burst did not all go in");
}
BENCHMARK(BM_HandleKeyboardBurst256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
