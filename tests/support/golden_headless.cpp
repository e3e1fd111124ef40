/*
 * Golden screens replayed on the recording backend.
 */
#include "golden_headless.h"

#include "raylib_record.h"
#include "shell/frame_loop.h"

#include <cstdint>

namespace {

// The clock while the steps are taken; the caret's phases follow from it.
constexpr double STEP_TIME = 10.0;
constexpr double SHOWN_TIME = STEP_TIME + 0.25;
constexpr double HIDDEN_TIME = STEP_TIME + 0.75;
// Frames for the metrics to follow a size change: the first measures the
// caret with the old font size, the second with the new one, and the third
// places it with the margins that follow.
constexpr int SETTLE_FRAMES = 3;
constexpr double FRAME_MS = 1000.0 / 60.0;

int KeyCode(GoldenKey key)
{
    switch (key) {
    case GOLDEN_KEY_ENTER: return KEY_ENTER;
    case GOLDEN_KEY_TAB: return KEY_TAB;
    case GOLDEN_KEY_F1: return KEY_F1;
    case GOLDEN_KEY_LEFT: return KEY_LEFT;
    case GOLDEN_KEY_BACKSPACE: return KEY_BACKSPACE;
    case GOLDEN_KEY_NONE: break;
    }
    return 0;
}

void RunFrames(CalculatorState *state, int count)
{
    for (int i = 0; i < count; ++i) RunFrame(state);
}

// One step, in a frame of its own; typed text takes a frame a character, a
// held key a frame for its press and one for each repeat.
void TakeStep(CalculatorState *state, const GoldenStep &step)
{
    switch (step.kind) {
    case GOLDEN_TYPE:
        for (const char *c = step.text; *c != '\0'; ++c) {
            RecordQueueChar(static_cast<unsigned char>(*c));
            RunFrame(state);
        }
        return;
    case GOLDEN_KEY: RecordQueueKey(KeyCode(step.key)); break;
    case GOLDEN_HOLD:
        RecordQueueKey(KeyCode(step.key));
        RunFrame(state);
        for (int i = 0; i < step.y; ++i) {
            RecordQueueKeyRepeat(KeyCode(step.key));
            RunFrame(state);
        }
        return;
    case GOLDEN_WAIT: RunFrames(state, static_cast<int>(step.x / FRAME_MS)); return;
    case GOLDEN_MOVE: RecordSetMouse(static_cast<float>(step.x), static_cast<float>(step.y)); break;
    case GOLDEN_PRESS: RecordSetMouseButton(MOUSE_BUTTON_LEFT, true); break;
    case GOLDEN_RELEASE: RecordSetMouseButton(MOUSE_BUTTON_LEFT, false); break;
    case GOLDEN_RESIZE: RecordSetWindowSize(step.x, step.y); break;
    }
    RunFrame(state);
}

}  // namespace

void ReplayHeadless(const GoldenScreen &screen, CalculatorState *state)
{
    RecordReset();
    InitCalculator(state);
    RecordKeepPixels(true);
    RecordSetTime(STEP_TIME);
    RunFrame(state);
    RecordSetWindowSize(screen.width, screen.height);
    RunFrame(state);
    for (const GoldenStep &step : screen.steps) TakeStep(state, step);
    RunFrames(state, SETTLE_FRAMES);
}

RgbImage HeadlessScreen(CalculatorState *state, GoldenPhase phase)
{
    RecordSetTime(phase == GOLDEN_CARET_SHOWN ? SHOWN_TIME : HIDDEN_TIME);
    RunFrame(state);
    const PixelCanvas canvas = RecordPixels();
    RgbImage image;
    image.width = canvas.width;
    image.height = canvas.height;
    image.rgb.reserve(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height) * 3);
    for (int y = 0; y < canvas.height; ++y) {
        const uint32_t *row = canvas.pixels + static_cast<size_t>(y) * static_cast<size_t>(canvas.stride);
        for (int x = 0; x < canvas.width; ++x) {
            image.rgb.insert(image.rgb.end(), {static_cast<uint8_t>(row[x] >> 16), static_cast<uint8_t>(row[x] >> 8),
                                               static_cast<uint8_t>(row[x])});
        }
    }
    return image;
}
