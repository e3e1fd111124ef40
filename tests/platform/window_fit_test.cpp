/*
 * The start size on the screens the window meets: scaled by the desktop's
 * dots per inch, shrunk in its shape to the work area, never below the
 * smallest window, and exactly as asked where nothing calls for a change.
 */
#include "window_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr WindowSize ASKED{500, 800};
constexpr WindowSize SMALLEST{100, 160};

struct FitCase {
    double dpi;
    WindowSize room;
    WindowSize expected;
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.dpi << " dpi in " << c.room.width << " x " << c.room.height;
}

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, StartSize)
{
    const FitCase &c = GetParam();
    const WindowSize size = FitStartSize(ASKED, c.dpi, c.room, SMALLEST);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(Rows, FitTest, ::testing::Values(
    FitCase{96.0, {1920, 1080}, {500, 800}},
    FitCase{0.0, {1920, 1080}, {500, 800}},      // no Xft.dpi
    FitCase{72.0, {1920, 1080}, {500, 800}},     // never made smaller for a low dpi
    FitCase{96.0, {1280, 800}, {500, 800}},      // exactly the room there is
    FitCase{192.0, {3840, 2160}, {1000, 1600}},
    FitCase{144.0, {2560, 1440}, {750, 1200}},
    FitCase{120.0, {2560, 1440}, {625, 1000}},
    FitCase{110.0, {2560, 1440}, {572, 916}},    // each side truncated
    FitCase{96.0, {1366, 768}, {480, 768}},      // a 768-pixel laptop screen
    FitCase{96.0, {1280, 775}, {484, 775}},      // a panel takes 25 pixels of 800
    FitCase{192.0, {1920, 1080}, {675, 1080}},   // scaled, then shrunk back to fit
    FitCase{192.0, {1920, 1600}, {1000, 1600}},
    FitCase{96.0, {400, 2000}, {400, 640}},      // a narrow room: the width decides
    FitCase{192.0, {900, 1500}, {900, 1440}},
    FitCase{96.0, {120, 100}, {100, 160}},       // never below the smallest window
    FitCase{192.0, {0, 0}, {1000, 1600}},        // room unknown
    FitCase{1e300, {1920, 1080}, {675, 1080}}));

// The window manager's frame inside the work area too: the shape stays 5:8
// with the frame around it, as openbox's 4-pixel sides and 25-pixel title
// below a panel ask.
TEST(FitInFrame, TheFrameTakesItsShareOfTheRoom)
{
    const struct {
        const char *what;
        WindowSize room;
        FrameExtents frame;
        WindowSize expected;
    } cases[] = {
        {"a title bar and borders below a panel", {1280, 775}, {4, 4, 25, 4}, {466, 746}},
        {"no frame", {1280, 775}, {0, 0, 0, 0}, {484, 775}},
        {"a frame with room to spare", {1920, 1080}, {4, 4, 25, 4}, {500, 800}},
        {"a wide frame in a narrow room", {400, 2000}, {50, 50, 0, 0}, {300, 480}},
        {"room unknown", {0, 0}, {4, 4, 25, 4}, {500, 800}},
        {"a frame as large as the room is no frame", {300, 300}, {150, 150, 0, 0}, {187, 300}},
        {"a frame of negative sides is no frame", {1280, 775}, {-10, 0, -30, 0}, {484, 775}},
    };
    for (const auto &c : cases) {
        const WindowSize size = FitStartSize(ASKED, 96.0, RoomInsideFrame(c.room, c.frame), SMALLEST);
        EXPECT_EQ(size.width, c.expected.width) << c.what;
        EXPECT_EQ(size.height, c.expected.height) << c.what;
    }
}

}  // namespace
