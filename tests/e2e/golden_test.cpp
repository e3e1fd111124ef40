/*
 * The golden screens on the real calculator: each row is replayed through
 * XTest on a fresh calculator, and the window must come to show each of the
 * row's golden images bit for bit, the caret shown and hidden as it blinks.
 * A window that never does is left as a PNG in the test's temporary folder.
 */
#include "golden_replay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GoldenScreenTest = golden::ScreenSuite;

TEST_P(GoldenScreenTest, WindowShowsTheGoldenImages)
{
    const GoldenScreen &screen = GetParam();
    ASSERT_TRUE(golden::ReplayOnScreen(server, &run, screen));
    for (GoldenPhase phase : GoldenPhases(screen)) {
        const std::string name = GoldenFileName(screen, phase);
        RgbImage expected;
        std::string error;
        ASSERT_TRUE(ReadGolden(screen, phase, &expected, &error)) << error;
        const std::string failure = AwaitImage(name, expected);
        if (!failure.empty()) ADD_FAILURE() << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, GoldenScreenTest, testing::ValuesIn(GoldenScreens()),
                         [](const auto &row) { return GoldenTestName(row.param); });

}  // namespace
