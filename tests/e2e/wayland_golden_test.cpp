/*
 * The golden screens on the real calculator under Wayland (needs the Wayland
 * backend and the headless sway rig): each row is replayed on a fresh
 * calculator through the rig's virtual keyboard and pointer, and the window
 * must come to show each of the row's golden images bit for bit, the very
 * images the X11 window shows. A window that never does is left as a PNG in
 * the test's temporary folder.
 */
#include "golden_screens.h"
#include "png_file.h"
#include "wayland_run.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

constexpr int STEP_PAUSE_MS = 30;

uint32_t EvdevKeyOf(GoldenKey key)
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

class WaylandGoldenTest : public testing::TestWithParam<GoldenScreen>, protected e2e::WaylandTest {
protected:
    // Room for a 1920 x 1080 and a 1000 x 1600 window at the output's top-left corner.
    static wh::CompositorOptions Options(int scale)
    {
        wh::CompositorOptions options;
        options.width = 2048;
        options.height = 1664;
        options.scale = scale;
        return options;
    }
    static void SetUpTestSuite()
    {
        StartRig(Options(1));
    }
    static void TearDownTestSuite()
    {
        StopRig();
    }
    void SetUp() override
    {
        ASSERT_NE(server.input, nullptr) << "no compositor: " << startError;
    }
    void TearDown() override
    {
        wh::ReleaseButton(&server, BTN_LEFT);
        e2e::EndWaylandRun(server, &run);
    }

    bool SendStep(const GoldenStep &step)
    {
        switch (step.kind) {
        case GOLDEN_TYPE: return wh::TypeText(&server, step.text);
        case GOLDEN_KEY: return wh::TapKey(&server, EvdevKeyOf(step.key));
        case GOLDEN_MOVE:
            pointerX = step.x;
            pointerY = step.y;
            return wh::MovePointer(&server, run.window.x + step.x, run.window.y + step.y);
        case GOLDEN_PRESS: buttonHeld = true; return wh::PressButton(&server, BTN_LEFT);
        case GOLDEN_RELEASE: buttonHeld = false; return wh::ReleaseButton(&server, BTN_LEFT);
        case GOLDEN_RESIZE: return static_cast<bool>(e2e::ResizeOnWayland(server, &run, step.x, step.y));
        case GOLDEN_HOLD:
            if (!wh::PressKey(&server, EvdevKeyOf(step.key))) return false;
            xh::SleepMs(step.x);
            return wh::ReleaseKey(&server, EvdevKeyOf(step.key));
        case GOLDEN_WAIT: xh::SleepMs(step.x); return true;
        }
        return false;
    }

    // The pointer where the recording layer has it at start: the window's
    // top-left corner, which is the output's.
    testing::AssertionResult Replay(const GoldenScreen &screen)
    {
        if (!wh::MovePointer(&server, 0, 0)) return testing::AssertionFailure() << wh::LastError();
        testing::AssertionResult opened = e2e::OpenOnWayland(server, &run);
        if (!opened) return opened;
        std::vector<GoldenStep> steps = screen.steps;
        // At scale 2 the 500 x 800 window is the row's 1000 x 1600 pixels already.
        if (scale == 1 && (screen.width != 500 || screen.height != 800)) {
            steps.insert(steps.begin(), GoldenStep{GOLDEN_RESIZE, nullptr, GOLDEN_KEY_NONE, screen.width, screen.height});
        }
        for (const GoldenStep &step : steps) {
            if (!SendStep(step)) return testing::AssertionFailure() << wh::LastError();
            xh::SleepMs(STEP_PAUSE_MS);
        }
        return testing::AssertionSuccess();
    }

    // The headless output draws the pointer into the pixels grim reads, and
    // sway hides it only while no button is held: with the button down its
    // image's box is the compositor's and is left out of the comparison.
    void LeaveOutHeldPointer(const RgbImage &expected, RgbImage *image) const
    {
        if (!buttonHeld || image->width != expected.width || image->height != expected.height) return;
        constexpr int POINTER_BOX = 40;  // a 24-pixel pointer image with room around its hotspot
        for (int y = pointerY - 8; y < pointerY + POINTER_BOX && y < image->height; ++y) {
            for (int x = pointerX - 8; x < pointerX + POINTER_BOX && x < image->width; ++x) {
                if (x < 0 || y < 0) continue;
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)) * 3;
                for (size_t c = 0; c < 3; ++c) image->rgb[at + c] = expected.rgb[at + c];
            }
        }
    }

    std::string AwaitImage(const std::string &name, const RgbImage &expected)
    {
        constexpr double MATCH_TIMEOUT_S = 5;
        RgbImage last;
        auto matches = [this, &expected](const RgbImage &image) {
            RgbImage compared = image;
            LeaveOutHeldPointer(expected, &compared);
            return compared == expected;
        };
        if (e2e::AwaitWindowPixels(server, run.window, matches, MATCH_TIMEOUT_S, &last)) return "";
        return MismatchReport(testing::TempDir(), "wayland-" + name, last, expected) + " (the last image read)";
    }

    e2e::WaylandRun run;
    int pointerX = 0, pointerY = 0;  // in the window
    bool buttonHeld = false;
    int scale = 1;  // the output's
};

// At the output's scale 2 the window keeps its 500 x 800 logical size and
// draws 1000 x 1600 pixels: exactly the X11 window's at 1000 x 1600.
class WaylandScaledGoldenTest : public WaylandGoldenTest {
protected:
    static void SetUpTestSuite()
    {
        StartRig(Options(2));
    }
    void SetUp() override
    {
        scale = 2;
        WaylandGoldenTest::SetUp();
    }
};

std::vector<GoldenScreen> TwiceTheStartSize()
{
    std::vector<GoldenScreen> rows;
    for (const GoldenScreen &row : GoldenScreens()) {
        if (row.width == 1000 && row.height == 1600) rows.push_back(row);
    }
    return rows;
}

TEST_P(WaylandGoldenTest, WindowShowsTheGoldenImages)
{
    const GoldenScreen &screen = GetParam();
    ASSERT_TRUE(Replay(screen));
    for (GoldenPhase phase : GoldenPhases(screen)) {
        const std::string name = GoldenFileName(screen, phase);
        RgbImage expected;
        std::string error;
        ASSERT_TRUE(ReadGolden(screen, phase, &expected, &error)) << error;
        const std::string failure = AwaitImage(name, expected);
        if (!failure.empty()) ADD_FAILURE() << failure;
    }
}

TEST_P(WaylandScaledGoldenTest, WindowShowsTheGoldenImagesOfTwiceItsSize)
{
    const GoldenScreen &screen = GetParam();
    ASSERT_TRUE(Replay(screen));
    for (GoldenPhase phase : GoldenPhases(screen)) {
        const std::string name = GoldenFileName(screen, phase);
        RgbImage expected;
        std::string error;
        ASSERT_TRUE(ReadGolden(screen, phase, &expected, &error)) << error;
        const std::string failure = AwaitImage("scale-2-" + name, expected);
        if (!failure.empty()) ADD_FAILURE() << failure;
    }
}

// A window moved to an output of another scale draws at that scale from
// then on: the help page at scale 2 is the X11 window's at 1000 x 1600; back
// at scale 1 its text is the one at 500 x 800 (the expression line keeps
// what the larger size scrolled, as a resize on X11 does, so the comparison
// starts below it).
class WaylandScaleChangeTest : public WaylandGoldenTest {};

GoldenScreen HelpAt(int width, int height)
{
    for (const GoldenScreen &row : GoldenScreens()) {
        if (row.width == width && row.height == height && std::string(row.name).rfind("help-", 0) == 0) return row;
    }
    return GoldenScreen{};
}

RgbImage RowsFrom(const RgbImage &image, int top)
{
    RgbImage rows = image;
    if (top >= image.height) return RgbImage{};
    rows.height = image.height - top;
    rows.rgb.erase(rows.rgb.begin(), rows.rgb.begin() + static_cast<long>(top) * image.width * 3);
    return rows;
}

TEST_P(WaylandScaleChangeTest, WindowFollowsTheScaleOfTheOutputItMovesTo)
{
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    // A second output at scale 2 to the right of the first.
    ASSERT_TRUE(wh::Sway(server, "create_output")) << wh::LastError();
    ASSERT_TRUE(wh::Sway(server, "output HEADLESS-2 resolution 1024x1664 position 2048 0 scale 2")) << wh::LastError();
    ASSERT_TRUE(wh::TapKey(&server, KEY_F1));
    const std::string window = std::string("[app_id=\"") + e2e::APP_ID + "\"] ";
    struct Move {
        const char *output;
        int width, height;  // the golden's
        int top;            // the first row compared, in the golden
    };
    for (const Move &move : {Move{"HEADLESS-2", 1000, 1600, 0}, Move{"HEADLESS-1", 500, 800, 240}}) {
        SCOPED_TRACE(move.output);
        ASSERT_TRUE(wh::Sway(server, window + "move container to output " + move.output)) << wh::LastError();
        // Where on the output a moved floating window lands is sway's choice
        // (1.10 keeps it partly off the smaller output): centred, it is all on it.
        ASSERT_TRUE(wh::Sway(server, window + "move position center")) << wh::LastError();
        ASSERT_TRUE(wh::Sway(server, window + "focus")) << wh::LastError();
        xh::SleepMs(100);
        ASSERT_TRUE(wh::FindWindow(server, e2e::APP_ID, &run.window)) << wh::LastError();
        const GoldenScreen screen = HelpAt(move.width, move.height);
        ASSERT_NE(screen.name, nullptr);
        RgbImage golden;
        std::string error;
        ASSERT_TRUE(ReadGolden(screen, GOLDEN_CARET_SHOWN, &golden, &error)) << error;
        const RgbImage expected = RowsFrom(golden, move.top);
        RgbImage last;
        auto matches = [&](const RgbImage &image) { return RowsFrom(image, move.top) == expected; };
        EXPECT_TRUE(e2e::AwaitWindowPixels(server, run.window, matches, 5, &last))
            << MismatchReport(testing::TempDir(), std::string("moved-") + screen.name, RowsFrom(last, move.top),
                              expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Once, WaylandScaleChangeTest, testing::Values(GoldenScreen{}),
                         [](const auto &) { return std::string("help"); });

INSTANTIATE_TEST_SUITE_P(Rows, WaylandGoldenTest, testing::ValuesIn(GoldenScreens()),
                         [](const auto &row) { return GoldenTestName(row.param); });
INSTANTIATE_TEST_SUITE_P(Rows, WaylandScaledGoldenTest, testing::ValuesIn(TwiceTheStartSize()),
                         [](const auto &row) { return GoldenTestName(row.param); });

}  // namespace
