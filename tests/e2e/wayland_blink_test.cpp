/*
 * The blinking caret on Wayland (needs the Wayland backend and the headless
 * sway rig). An idle blink is shown by restacking a small surface over the
 * caret's box rather than by a new buffer; whatever the way, every picture
 * the compositor shows must be a frame the calculator drew. So the window
 * is read again and again over several blinks, and each read must be one of
 * the golden images of its screen in either phase (the pixels X11 shows),
 * both phases coming up; then input after the blinks (keys and a click
 * that changes the theme, so that every pixel of the caret's old box
 * changes) must bring the next screen's images, in both phases, and
 * nothing of the cached ones.
 */
#include "golden_headless.h"
#include "golden_screens.h"
#include "png_file.h"
#include "wayland_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double SAMPLE_SECONDS = 3.2;  // six changes of the blink's phase
constexpr int SAMPLE_PAUSE_MS = 40;
constexpr int STEP_PAUSE_MS = 30;

// By a plain string: a reference returned from a call with a temporary
// string is taken for a dangling one by GCC 14.
const GoldenScreen &Row(const char *name)
{
    for (const GoldenScreen &row : GoldenScreens()) {
        if (std::strcmp(row.name, name) == 0) return row;
    }
    ADD_FAILURE() << "no golden row " << name;
    return GoldenScreens().front();
}

struct Phases {
    RgbImage shown, hidden;
};

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool Holds(int px, int py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

bool SamePixel(const RgbImage &a, const RgbImage &b, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 3;
    return a.rgb[at] == b.rgb[at] && a.rgb[at + 1] == b.rgb[at + 1] && a.rgb[at + 2] == b.rgb[at + 2];
}

// Where the two phases differ: the caret's box.
Box Difference(const RgbImage &a, const RgbImage &b)
{
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (SamePixel(a, b, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? Box{} : Box{left, top, right - left + 1, bottom - top + 1};
}

// Equal everywhere outside the box.
bool SameOutside(const RgbImage &a, const RgbImage &b, const Box &box)
{
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!box.Holds(x, y) && !SamePixel(a, b, x, y)) return false;
        }
    }
    return true;
}

testing::AssertionResult ReadPhases(const GoldenScreen &row, Phases *phases)
{
    std::string error;
    if (!ReadGolden(row, GOLDEN_CARET_SHOWN, &phases->shown, &error) ||
        !ReadGolden(row, GOLDEN_CARET_HIDDEN, &phases->hidden, &error)) {
        return testing::AssertionFailure() << error;
    }
    return testing::AssertionSuccess();
}

class WaylandBlinkTest : public testing::Test, protected e2e::WaylandTest {
protected:
    static void SetUpTestSuite()
    {
        StartRig(wh::CompositorOptions{});
    }
    // Room for the 500 x 800 window at scale 2.
    static wh::CompositorOptions Scaled()
    {
        wh::CompositorOptions options;
        options.width = 2048;
        options.height = 1664;
        options.scale = 2;
        return options;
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
        e2e::EndWaylandRun(server, &run);
    }

    // Reads the window over the seconds: every read must be one of the two
    // pictures, and each must come up at least twice.
    testing::AssertionResult EveryReadIsAFrame(const std::string &name, const Phases &phases, double scale = 0)
    {
        int shown = 0, hidden = 0;
        RgbImage image;
        const double end = xh::Now() + SAMPLE_SECONDS;
        while (xh::Now() < end) {
            if (!e2e::ReadWindow(server, run.window, &image, scale)) return testing::AssertionFailure() << wh::LastError();
            if (image == phases.shown) {
                ++shown;
            } else if (image == phases.hidden) {
                ++hidden;
            } else {
                return testing::AssertionFailure()
                       << "a read of " << name << " is neither phase: "
                       << MismatchReport(testing::TempDir(), "wayland-blink-" + name, image, phases.shown);
            }
            xh::SleepMs(SAMPLE_PAUSE_MS);
        }
        if (shown < 2 || hidden < 2) {
            return testing::AssertionFailure() << name << ": the caret was shown in " << shown << " reads and hidden in "
                                               << hidden << "; it does not blink";
        }
        return testing::AssertionSuccess();
    }

    bool SendStep(const GoldenStep &step)
    {
        switch (step.kind) {
        case GOLDEN_TYPE: return wh::TypeText(&server, step.text);
        case GOLDEN_KEY: return step.key == GOLDEN_KEY_ENTER ? wh::TapKey(&server, KEY_ENTER)
                                : step.key == GOLDEN_KEY_TAB ? wh::TapKey(&server, KEY_TAB)
                                                             : false;
        case GOLDEN_MOVE: return wh::MovePointer(&server, run.window.x + step.x, run.window.y + step.y);
        case GOLDEN_PRESS: return wh::PressButton(&server, BTN_LEFT);
        case GOLDEN_RELEASE: return wh::ReleaseButton(&server, BTN_LEFT);
        default: return false;
        }
    }

    testing::AssertionResult Replay(const GoldenScreen &row)
    {
        for (const GoldenStep &step : row.steps) {
            if (!SendStep(step)) return testing::AssertionFailure() << "a step of " << row.name << " was not sent";
            xh::SleepMs(STEP_PAUSE_MS);
        }
        return testing::AssertionSuccess();
    }

    e2e::WaylandRun run;
};

TEST_F(WaylandBlinkTest, EveryPictureOverTheBlinksIsADrawnFrameAndTypingAfterThemShowsTheNextScreen)
{
    const GoldenScreen &start = Row("start");
    const GoldenScreen &result = Row("themes-chosen");
    Phases startPhases, resultPhases;
    ASSERT_TRUE(ReadPhases(start, &startPhases));
    ASSERT_TRUE(ReadPhases(result, &resultPhases));
    // The goldens' pointer is at the window's top-left corner.
    ASSERT_TRUE(wh::MovePointer(&server, 0, 0)) << wh::LastError();
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    EXPECT_TRUE(EveryReadIsAFrame(start.name, startPhases));

    // Typed in the hidden phase, the one shown by the small surface (the
    // caret is first drawn shown): the keys' screen, then its blinks.
    RgbImage last;
    ASSERT_TRUE(e2e::AwaitWindowPixels(
        server, run.window, [&startPhases](const RgbImage &image) { return image == startPhases.hidden; }, 5, &last));
    ASSERT_TRUE(Replay(result));
    // The first read whose pixels outside the old caret's box are the new
    // screen's comes after the new screen's frame: the box must be the new
    // screen's too, though the small surface held the old picture of it.
    const Box oldCaret = Difference(startPhases.shown, startPhases.hidden);
    ASSERT_GT(oldCaret.width, 0);
    const RgbImage *outsideMatch = nullptr;
    const bool reached = e2e::AwaitWindowPixels(
        server, run.window,
        [&](const RgbImage &image) {
            for (const RgbImage *phase : {&resultPhases.shown, &resultPhases.hidden}) {
                if (SameOutside(image, *phase, oldCaret)) outsideMatch = phase;
            }
            return outsideMatch != nullptr;
        },
        5, &last);
    ASSERT_TRUE(reached) << MismatchReport(testing::TempDir(), "wayland-blink-typed", last, resultPhases.shown);
    EXPECT_TRUE(last == *outsideMatch) << "the old caret's box shows a picture of before the input: "
                                       << MismatchReport(testing::TempDir(), "wayland-blink-old-box", last,
                                                         *outsideMatch);
    EXPECT_TRUE(EveryReadIsAFrame(result.name, resultPhases));
}

// At scale 2 the caret's box is not on whole logical pixels: the small
// surface covers it widened to them, and the reads are still the X11
// window's pictures at 1000 x 1600.
class WaylandScaledBlinkTest : public WaylandBlinkTest {
protected:
    static void SetUpTestSuite()
    {
        StartRig(Scaled());
    }
};

TEST_F(WaylandScaledBlinkTest, EveryPictureOverTheBlinksIsADrawnFrameAtTwiceTheSize)
{
    const GoldenScreen &row = Row("window-1000x1600");
    Phases phases;
    ASSERT_TRUE(ReadPhases(row, &phases));
    ASSERT_TRUE(wh::MovePointer(&server, 0, 0)) << wh::LastError();
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    ASSERT_TRUE(Replay(row));
    RgbImage last;
    ASSERT_TRUE(e2e::AwaitWindowPixels(
        server, run.window, [&phases](const RgbImage &image) { return image == phases.shown || image == phases.hidden; },
        5, &last))
        << MismatchReport(testing::TempDir(), "wayland-blink-scale-2", last, phases.shown);
    EXPECT_TRUE(EveryReadIsAFrame(row.name, phases));
}

// At scale 1.5, where the compositor offers fractional scale: the 750 x
// 1200 buffer through the window's viewport, and the small surface over the
// caret placed through a viewport of its own, so that its pixels land on
// the output as the window's do; every read over the blinks is one of the
// two frames the recording backend draws at 750 x 1200. Where it is not
// offered, sway draws the window at buffer scale 2 resampled to 1.5, so no
// read is a frame: the reads then are two pictures alternating, and no
// surface gets a viewport.
const std::regex GET_VIEWPORT(R"(wp_viewporter[@#]\d+\.get_viewport\(new id wp_viewport[@#]\d+, wl_surface[@#](\d+)\))");

class WaylandFractionalBlinkTest : public WaylandBlinkTest {
protected:
    static void SetUpTestSuite()
    {
        StartRig(e2e::FractionalScaleRoom());
    }
    void TearDown() override
    {
        WaylandBlinkTest::TearDown();
        wh::Sway(server, "output HEADLESS-1 scale 1");
    }

    // The surfaces that got a viewport, by their ids in the trace.
    std::set<std::string> ViewportSurfaces()
    {
        std::set<std::string> surfaces;
        const std::string trace = xh::ChildStderr(run.child);
        for (auto at = std::sregex_iterator(trace.begin(), trace.end(), GET_VIEWPORT); at != std::sregex_iterator();
             ++at) {
            surfaces.insert((*at)[1]);
        }
        return surfaces;
    }
};

TEST_F(WaylandFractionalBlinkTest, EveryPictureOverTheBlinksIsADrawnFrameAtOneAndAHalf)
{
    const bool fractional = wh::CompositorOffers(server, "wp_fractional_scale_manager_v1") &&
                            wh::CompositorOffers(server, "wp_viewporter");
    RecordProperty("scale", fractional ? "fractional 1.5, through viewports" : "integer 2, resampled to 1.5");
    std::printf("blink at output scale 1.5: %s\n",
                fractional ? "fractional scale offered: reads at 750 x 1200 against the recorded frames"
                           : "no fractional scale: reads alternate between two pictures, no viewport");
    ASSERT_TRUE(wh::MovePointer(&server, 0, 0)) << wh::LastError();
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run, {"WAYLAND_DEBUG=client"}));
    ASSERT_TRUE(wh::Sway(server, "output HEADLESS-1 scale 1.5")) << wh::LastError();
    ASSERT_TRUE(wh::FindWindow(server, e2e::APP_ID, &run.window)) << wh::LastError();
    RgbImage last;
    if (fractional) {
        CalculatorState state;
        ReplayHeadless(GoldenScreen{"start-750x1200", 750, 1200, {}, GOLDEN_CARET_SHOWN}, &state);
        Phases phases;
        phases.shown = HeadlessScreen(&state, GOLDEN_CARET_SHOWN);
        phases.hidden = HeadlessScreen(&state, GOLDEN_CARET_HIDDEN);
        ASSERT_FALSE(phases.shown == phases.hidden) << "the recorded phases do not differ";
        ASSERT_TRUE(e2e::AwaitWindowPixels(
            server, run.window,
            [&phases](const RgbImage &image) { return image == phases.shown || image == phases.hidden; }, 5, &last,
            1.5))
            << MismatchReport(testing::TempDir(), "wayland-blink-scale-1.5", last, phases.shown);
        EXPECT_TRUE(EveryReadIsAFrame("start at 1.5", phases, 1.5));
        EXPECT_EQ(ViewportSurfaces().size(), 2u) << "the window's surface and the blink's each get a viewport";
        return;
    }
    // The first two pictures seen after the window's buffer at scale 2 went
    // out are the phases; every read after must be one of them.
    const std::regex scaleTwoBuffer(R"(create_buffer\(new id wl_buffer[@#]\d+, \d+, 1000, 1600,)");
    const double deadline = xh::Now() + 5;
    while (!std::regex_search(xh::ChildStderr(run.child), scaleTwoBuffer) && xh::Now() < deadline) xh::SleepMs(20);
    ASSERT_TRUE(std::regex_search(xh::ChildStderr(run.child), scaleTwoBuffer)) << "no buffer at scale 2";
    xh::SleepMs(300);  // the compositor shows it
    ASSERT_TRUE(e2e::AwaitWindowPixels(
        server, run.window, [](const RgbImage &image) { return image.width == 1000; }, 5, &last, 2));
    Phases seen;
    seen.shown = last;
    ASSERT_TRUE(e2e::AwaitWindowPixels(
        server, run.window, [&seen](const RgbImage &image) { return !(image == seen.shown); }, 5, &last, 2));
    seen.hidden = last;
    EXPECT_TRUE(EveryReadIsAFrame("start at 1.5 rounded up to 2", seen, 2));
    EXPECT_TRUE(ViewportSurfaces().empty()) << "a viewport without the fractional scale";
}

}  // namespace
