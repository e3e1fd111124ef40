/*
 * The software renderer on frames of the calculator at 3840 x 2160: the
 * keypad with a hovered key, the theme picker and the help page, each with an
 * expression and a translucent result, rendered whole; and the box of a
 * caret blink, the usual frame once the screen stands still.
 */
#include "shell/frame_loop.h"
#include "core.h"
#include "raylib_record.h"
#include "soft_renderer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int WIDTH = 3840;
constexpr int HEIGHT = 2160;

enum Panel { PANEL_KEYPAD, PANEL_THEMES, PANEL_HELP };

// One settled frame of the calculator with the panel shown, as a draw list.
DrawList CalculatorFrame(Panel panel)
{
    RecordReset();
    CalculatorState state;
    InitCalculator(&state);
    std::strcpy(state.expression, "123456789*987654321+2sqr2");
    state.expressionLength = static_cast<int>(std::strlen(state.expression));
    state.cursor = state.expressionLength;
    std::strcpy(state.resultText, "121932631137021795.2");
    state.showKeypad = panel == PANEL_KEYPAD;
    state.showThemes = panel == PANEL_THEMES;
    state.showHelp = panel == PANEL_HELP;
    RecordSetWindowSize(WIDTH, HEIGHT);
    RecordSetMouse(WIDTH / 2.0f, HEIGHT * 0.6f);
    for (int i = 0; i < 3; ++i) RunFrame(&state);
    return RecordPresentedDrawList();
}

void RenderFrames(benchmark::State &bench, Panel panel, DrawRegion region)
{
    const GlyphAtlas &atlas = CoreGlyphAtlas();
    const DrawList list = CalculatorFrame(panel);
    std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
    const PixelCanvas canvas{pixels.data(), WIDTH, HEIGHT, WIDTH};
    for (auto _ : bench) {
        RasterizeDrawList(list, atlas, canvas, region);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    bench.counters["pixels"] = static_cast<double>(region.width) * region.height;
}

void BM_WholeFrame(benchmark::State &bench)
{
    RenderFrames(bench, static_cast<Panel>(bench.range(0)), DrawRegion{0, 0, WIDTH, HEIGHT});
}
BENCHMARK(BM_WholeFrame)->ArgName("panel")->Arg(PANEL_KEYPAD)->Arg(PANEL_THEMES)->Arg(PANEL_HELP)->Unit(benchmark::kMillisecond);

// A box of a caret's order of size in the display panel: what a blink renders again.
void BM_CaretBox(benchmark::State &bench)
{
    RenderFrames(bench, PANEL_KEYPAD, DrawRegion{1000, 120, 24, 200});
}
BENCHMARK(BM_CaretBox)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
