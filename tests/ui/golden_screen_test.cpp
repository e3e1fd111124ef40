/*
 * The golden screens without a window: each row is replayed on the
 * recording backend, which draws every present into its pixels with the
 * software renderer as the window does (the changed box only), and the
 * pixels must equal the golden image bit for bit, with the clock set in the
 * caret's shown and hidden half-seconds. An image that differs is left as a
 * PNG in the test's temporary folder.
 */
#include "golden_screens.h"
#include "png_file.h"
#include "screen_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The clock while the steps are taken; the caret's phases follow from it.
constexpr double STEP_TIME = 10.0;
constexpr double SHOWN_TIME = STEP_TIME + 0.25;
constexpr double HIDDEN_TIME = STEP_TIME + 0.75;
// Frames for the metrics to follow a size change (see SettleDisplay).
constexpr int SETTLE_FRAMES = 3;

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

// One step, in a frame of its own; typed text takes a frame a character.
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
    case GOLDEN_MOVE: RecordSetMouse(static_cast<float>(step.x), static_cast<float>(step.y)); break;
    case GOLDEN_PRESS: RecordSetMouseButton(MOUSE_BUTTON_LEFT, true); break;
    case GOLDEN_RELEASE: RecordSetMouseButton(MOUSE_BUTTON_LEFT, false); break;
    case GOLDEN_RESIZE: RecordSetWindowSize(step.x, step.y); break;
    }
    RunFrame(state);
}

// What the recording backend's window shows now.
RgbImage ShownPixels()
{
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

class GoldenScreenTest : public testing::TestWithParam<GoldenScreen> {};

TEST_P(GoldenScreenTest, RasterizedFrameEqualsTheGoldenImages)
{
    const GoldenScreen &screen = GetParam();
    CalculatorState state;
    StartRecordedCalculator(&state);
    RecordKeepPixels(true);
    RecordSetTime(STEP_TIME);
    RunFrame(&state);
    RecordSetWindowSize(screen.width, screen.height);
    RunFrame(&state);
    for (const GoldenStep &step : screen.steps) TakeStep(&state, step);
    RunFrames(&state, SETTLE_FRAMES);

    for (GoldenPhase phase : {GOLDEN_CARET_SHOWN, GOLDEN_CARET_HIDDEN}) {
        if ((screen.phases & phase) == 0) continue;
        const std::string name = GoldenFileName(screen, phase);
        RgbImage expected;
        std::string error;
        ASSERT_TRUE(ReadPng(std::string(CALC_GOLDENS_DIR) + "/" + name, &expected, &error)) << error;
        RecordSetTime(phase == GOLDEN_CARET_SHOWN ? SHOWN_TIME : HIDDEN_TIME);
        RunFrame(&state);
        const RgbImage actual = ShownPixels();
        const std::string difference = ImageDifference(actual, expected);
        if (difference.empty()) continue;
        const std::string saved = testing::TempDir() + "headless-" + name;
        ADD_FAILURE() << name << ": " << difference << (WritePng(saved, actual) ? "; the image is in " + saved : "");
    }
}

std::string RowName(const testing::TestParamInfo<GoldenScreen> &info)
{
    std::string name = info.param.name;
    for (char &c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, GoldenScreenTest, testing::ValuesIn(GoldenScreens()), RowName);

}  // namespace
