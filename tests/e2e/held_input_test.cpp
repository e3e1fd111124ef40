/*
 * Held keys and buttons on the real calculator: a key held long enough to
 * auto-repeat, Enter held down, and a keypad button held and let go. Each
 * row is replayed through XTest, and the window must come to show what the
 * same row gives on the recording backend (the goldens prove the two draw
 * alike), in both phases of the caret's blink.
 */
#include "golden_headless.h"
#include "golden_replay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using HeldInputTest = golden::ScreenSuite;

TEST_P(HeldInputTest, WindowShowsWhatTheRowGivesWithoutAWindow)
{
    const GoldenScreen &screen = GetParam();
    CalculatorState state;
    ReplayHeadless(screen, &state);
    ASSERT_TRUE(golden::ReplayOnScreen(server, &run, screen));
    for (GoldenPhase phase : GoldenPhases(screen)) {
        const RgbImage expected = HeadlessScreen(&state, phase);
        const std::string failure = AwaitImage(GoldenFileName(screen, phase), expected);
        if (!failure.empty()) ADD_FAILURE() << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HeldInputTest, testing::ValuesIn(HeldInputScreens()),
                         [](const auto &row) { return GoldenTestName(row.param); });

}  // namespace
