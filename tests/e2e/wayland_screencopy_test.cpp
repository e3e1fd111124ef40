/*
 * The rig's screen copy (needs the Wayland backend and the headless sway
 * rig), which the Wayland key press figure reads the output through: a copy
 * shows the output's pixels as grim does, and a damaged copy asked for
 * before a key comes with the key's change.
 */
#include "wayland_run.h"
#include "wharness_screencopy.h"

#include <gtest/gtest.h>

namespace {

// The display panel of the 500 x 800 window: the expression line and the
// result under it.
constexpr int PANEL_HEIGHT = 240;
// The caret is a few pixels wide; a typed digit changes its own glyph and
// moves the caret by a character, some fifty pixels at this size.
constexpr int CARET_REACH = 10;

RgbImage AsImage(const wh::CopiedPixels &pixels)
{
    RgbImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    for (uint32_t pixel : pixels.rgb) {
        image.rgb.push_back(static_cast<uint8_t>(pixel >> 16));
        image.rgb.push_back(static_cast<uint8_t>(pixel >> 8));
        image.rgb.push_back(static_cast<uint8_t>(pixel));
    }
    return image;
}

class WaylandScreenCopyTest : public testing::Test, protected e2e::WaylandTest {
protected:
    static void SetUpTestSuite()
    {
        StartRig(wh::CompositorOptions{});
    }
    static void TearDownTestSuite()
    {
        StopRig();
    }
    void SetUp() override
    {
        ASSERT_NE(server.input, nullptr) << "no compositor: " << startError;
        ASSERT_TRUE(wh::OpenScreenCopy(server, &copy)) << wh::LastError();
    }
    void TearDown() override
    {
        wh::CloseScreenCopy(copy);
        e2e::EndWaylandRun(server, &run);
    }

    wh::ScreenCopy *copy = nullptr;
    e2e::WaylandRun run;
};

// Pixel format, row order, stride and the box's place on the output.
TEST_F(WaylandScreenCopyTest, CopyOfTheWindowIsWhatGrimReads)
{
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    ASSERT_TRUE(wh::TypeText(&server, "12+3"));
    // A box off the output's corner, so a copy that ignored its place differs.
    const wh::OutputBox box{run.window.x + 7, run.window.y + 5, 301, PANEL_HEIGHT};
    // The caret may blink between the two reads: the pair is taken again then.
    bool same = false;
    RgbImage copied, grim;
    for (int attempt = 0; attempt < 3 && !same; ++attempt) {
        wh::CopiedPixels pixels;
        ASSERT_TRUE(wh::CopyBox(copy, box, &pixels)) << wh::LastError();
        ASSERT_TRUE(wh::ReadPixels(server, box.x, box.y, box.width, box.height, &grim)) << wh::LastError();
        copied = AsImage(pixels);
        same = copied == grim;
    }
    EXPECT_EQ(copied.width, box.width);
    EXPECT_EQ(copied.height, box.height);
    EXPECT_TRUE(same) << "the copy differs from grim's read of the same box";
}

TEST_F(WaylandScreenCopyTest, DamagedCopyAskedBeforeAKeyComesWithTheTypedDigit)
{
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    const wh::OutputBox box{run.window.x, run.window.y, run.window.width, PANEL_HEIGHT};
    wh::CopiedPixels before, after;
    ASSERT_TRUE(wh::CopyBox(copy, box, &before)) << wh::LastError();
    ASSERT_TRUE(wh::ArmDamagedCopy(copy, box)) << wh::LastError();
    ASSERT_TRUE(wh::TypeText(&server, "7"));
    // A blink may come first: it changes the caret only, and is asked past.
    const double deadline = xh::Now() + e2e::START_TIMEOUT_S;
    int reach = 0;
    double readyAt = 0;
    while (reach <= CARET_REACH && wh::TakeDamagedCopy(copy, deadline, &after, &readyAt)) {
        reach = wh::ChangedReach(before, after);
        if (reach <= CARET_REACH) {
            ASSERT_TRUE(wh::ArmDamagedCopy(copy, box)) << wh::LastError();
        }
    }
    EXPECT_GT(reach, CARET_REACH) << wh::LastError();
    EXPECT_EQ(after.width, box.width);
    EXPECT_EQ(after.height, box.height);
}

}  // namespace
