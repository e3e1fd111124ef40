/*
 * The golden screens without a window: each row is replayed on the
 * recording backend, which draws every present into its pixels with the
 * software renderer as the window does (the changed box only), and the
 * pixels must equal the golden image bit for bit, with the clock set in the
 * caret's shown and hidden half-seconds. An image that differs is left as a
 * PNG in the test's temporary folder.
 */
#include "golden_headless.h"
#include "png_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class GoldenScreenTest : public testing::TestWithParam<GoldenScreen> {};

TEST_P(GoldenScreenTest, RasterizedFrameEqualsTheGoldenImages)
{
    const GoldenScreen &screen = GetParam();
    CalculatorState state;
    ReplayHeadless(screen, &state);

    for (GoldenPhase phase : GoldenPhases(screen)) {
        const std::string name = GoldenFileName(screen, phase);
        RgbImage expected;
        std::string error;
        ASSERT_TRUE(ReadGolden(screen, phase, &expected, &error)) << error;
        const RgbImage actual = HeadlessScreen(&state, phase);
        if (ImageDifference(actual, expected).empty()) continue;
        ADD_FAILURE() << MismatchReport(testing::TempDir(), name, actual, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, GoldenScreenTest, testing::ValuesIn(GoldenScreens()),
                         [](const auto &row) { return GoldenTestName(row.param); });

}  // namespace
