/*
 * The golden screens on the real calculator: each row is replayed through
 * XTest on a fresh calculator, and the window must come to show each of the
 * row's golden images bit for bit, the caret shown and hidden as it blinks.
 * A window that never does is left as a PNG in the test's temporary folder.
 */
#include "golden_replay.h"
#include "png_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A settling resize waits for a shown caret, and a phase comes once a second.
constexpr double MATCH_TIMEOUT_S = 5;

class GoldenScreenTest : public testing::TestWithParam<GoldenScreen> {
protected:
    static void SetUpTestSuite()
    {
        if (!xh::StartXServer(&server, golden::ServerOptions())) startError = xh::LastError();
    }
    static void TearDownTestSuite()
    {
        xh::StopXServer(&server);
    }
    void SetUp() override
    {
        ASSERT_NE(server.display, nullptr) << "no Xvfb: " << startError;
    }
    void TearDown() override
    {
        xh::KillChild(&run.child);
    }

    static inline xh::XServer server;
    static inline std::string startError;
    e2e::CalculatorRun run;
};

TEST_P(GoldenScreenTest, WindowShowsTheGoldenImages)
{
    const GoldenScreen &screen = GetParam();
    ASSERT_TRUE(golden::ReplayOnScreen(server, &run, screen));
    for (GoldenPhase phase : {GOLDEN_CARET_SHOWN, GOLDEN_CARET_HIDDEN}) {
        if ((screen.phases & phase) == 0) continue;
        const std::string name = GoldenFileName(screen, phase);
        RgbImage expected;
        std::string error;
        ASSERT_TRUE(ReadPng(std::string(CALC_GOLDENS_DIR) + "/" + name, &expected, &error)) << error;
        auto matches = [&expected](const xh::Image &image) {
            return image.width == expected.width && image.height == expected.height && image.rgb == expected.rgb;
        };
        xh::Image last;
        if (xh::WaitForPixels(server.display, run.window, matches, MATCH_TIMEOUT_S, &last)) continue;
        const RgbImage actual = golden::ToRgbImage(last);
        const std::string saved = testing::TempDir() + "actual-" + name;
        const bool written = WritePng(saved, actual);
        ADD_FAILURE() << name << ": " << ImageDifference(actual, expected) << " in the last image read"
                      << (written ? "; it is in " + saved : "");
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
