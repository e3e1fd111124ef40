/*
 * Held keys and buttons on the real calculator: a key held long enough to
 * auto-repeat, Enter held down, and a keypad button held and let go. Each
 * row is replayed through XTest, and the window must come to show what the
 * same row gives on the recording backend (the goldens prove the two draw
 * alike), in both phases of the caret's blink.
 */
#include "golden_headless.h"
#include "golden_replay.h"
#include "png_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double MATCH_TIMEOUT_S = 5;

class HeldInputTest : public testing::TestWithParam<GoldenScreen> {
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
        xh::ReleaseButton(server.display, 1);
        xh::KillChild(&run.child);
    }

    static inline xh::XServer server;
    static inline std::string startError;
    e2e::CalculatorRun run;
};

TEST_P(HeldInputTest, WindowShowsWhatTheRowGivesWithoutAWindow)
{
    const GoldenScreen &screen = GetParam();
    CalculatorState state;
    ReplayHeadless(screen, &state);
    ASSERT_TRUE(golden::ReplayOnScreen(server, &run, screen));
    for (GoldenPhase phase : {GOLDEN_CARET_SHOWN, GOLDEN_CARET_HIDDEN}) {
        const RgbImage expected = HeadlessScreen(&state, phase);
        auto matches = [&expected](const xh::Image &image) {
            return image.width == expected.width && image.height == expected.height && image.rgb == expected.rgb;
        };
        xh::Image last;
        if (xh::WaitForPixels(server.display, run.window, matches, MATCH_TIMEOUT_S, &last)) continue;
        const std::string name = GoldenFileName(screen, phase);
        const RgbImage actual = golden::ToRgbImage(last);
        const std::string saved = testing::TempDir() + "actual-" + name;
        const std::string wanted = testing::TempDir() + "expected-" + name;
        const bool written = WritePng(saved, actual) && WritePng(wanted, expected);
        ADD_FAILURE() << name << ": " << ImageDifference(actual, expected) << " in the last image read"
                      << (written ? "; it is in " + saved + ", the expected one in " + wanted : "");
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

INSTANTIATE_TEST_SUITE_P(Rows, HeldInputTest, testing::ValuesIn(HeldInputScreens()), RowName);

}  // namespace
