/*
 * The pointer over the real window: while it rests in a button or moves
 * about inside it the calculator sleeps, and leaving it wakes the frame
 * wait, so the hover follows from button to button, across an edge between
 * two and out of the window and back, in a frame on the schedule: before
 * the caret next blinks, not with the blink's frame that any change shows in.
 */
#include "screen_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

using e2e::CalculatorTest;

class PointerTest : public CalculatorTest {
protected:
    void SetUp() override
    {
        CalculatorTest::SetUp();
        ASSERT_TRUE(e2e::OpenCalculator(server, &run));
        ASSERT_TRUE(screen::ParkMouse(server, run));
    }
};

// The fill of every button, a few pixels in from its corner: only `marked`
// (none for -1) in `fill`, the others in the plain button colour.
bool ShowsFillAt(const xh::Image &frame, int width, int height, int marked, xh::Rgb fill)
{
    for (int index = 0; index < 30; ++index) {
        const screen::Box cell = screen::GridCell(width, height, index);
        const xh::Rgb wanted = index == marked ? fill : screen::BUTTON;
        if (xh::PixelAt(frame, cell.x + 5, cell.y + 5) != wanted) return false;
    }
    return true;
}

bool ShowsFill(const xh::Image &frame, int marked, xh::Rgb fill)
{
    return ShowsFillAt(frame, screen::WIDTH, screen::HEIGHT, marked, fill);
}

bool ShowsHover(const xh::Image &frame, int hovered)
{
    return ShowsFill(frame, hovered, screen::HOVER);
}

bool CaretShown(const xh::Image &frame)
{
    return screen::CaretShownAt(frame, screen::CARET_X);
}

struct Step {
    int x, y;     // where the pointer goes, in the window
    int hovered;  // the button shown hovered then, -1 for none
    const char *what;
};

TEST_F(PointerTest, TheHoverFollowsThePointerBeforeTheCaretNextBlinks)
{
    const Step path[] = {
        {250, 600, 17, "into a button from the display panel"},
        {350, 600, 18, "into its neighbour"},
        {350, 430, 13, "up two rows"},
        {150, 380, 6, "across the pad"},
        {200, 380, -1, "onto the edge between two buttons"},
        {220, 380, 7, "off the edge into the right one"},
        {700, 380, 7, "out of the window: the last position inside stands"},
        {450, 750, 29, "back in, into the last button"},
        {50, 2, -1, "out of the pad"},
    };
    xh::Image frame;
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [](const xh::Image &image) { return ShowsHover(image, -1); }, &frame, "the keypad without hover"));
    int previous = -1;
    for (const Step &step : path) {
        SCOPED_TRACE(step.what);
        // Moves within the button that is hovered now change nothing and
        // wake nothing; the frame wait sleeps on through them.
        if (previous >= 0) {
            const screen::Box cell = screen::GridCell(screen::WIDTH, screen::HEIGHT, previous);
            for (int i = 1; i <= 5; ++i) {
                ASSERT_TRUE(xh::MoveMouse(server.display, run.window, cell.x + 10 * i, cell.y + 8 * i));
            }
        }
        // Just after the caret turns, half a second before it turns again.
        ASSERT_TRUE(screen::AwaitFrame(server, run, [](const xh::Image &) { return true; }, &frame, "a frame"));
        const bool shown = CaretShown(frame);
        ASSERT_TRUE(screen::AwaitFrame(
            server, run, [shown](const xh::Image &image) { return CaretShown(image) != shown; }, &frame,
            "the caret's blink"));
        ASSERT_TRUE(xh::MoveMouse(server.display, run.window, step.x, step.y));
        const int hovered = step.hovered;
        ASSERT_TRUE(screen::AwaitFrame(
            server, run, [hovered](const xh::Image &image) { return ShowsHover(image, hovered); }, &frame,
            "the hover"));
        EXPECT_NE(CaretShown(frame), shown) << "the hover came only with the caret's next blink";
        previous = hovered;
    }
}

// With the left button held the server tells the pointer's moves only to
// the connection that holds the grab: the pressed colour still follows the
// pointer from outside the pad onto a button, across to the next, out of the
// window (where the last position inside stands) and back in elsewhere.
TEST_F(PointerTest, WithTheButtonHeldThePressedColourFollowsThePointer)
{
    const Step path[] = {
        {250, 600, 17, "from outside the pad onto a button"},
        {350, 600, 18, "across to its neighbour"},
        {700, 600, 18, "out of the window"},
        {150, 700, 21, "back in, onto another button"},
    };
    xh::Image frame;
    ASSERT_TRUE(xh::MoveMouse(server.display, run.window, 50, 2));
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [](const xh::Image &image) { return ShowsHover(image, -1); }, &frame, "the keypad without hover"));
    ASSERT_TRUE(xh::PressButton(server.display, 1));
    for (const Step &step : path) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(xh::MoveMouse(server.display, run.window, step.x, step.y));
        const int pressed = step.hovered;
        ASSERT_TRUE(screen::AwaitFrame(
            server, run, [pressed](const xh::Image &image) { return ShowsFill(image, pressed, screen::PRESSED); },
            &frame, "the pressed colour"));
    }
    ASSERT_TRUE(xh::ReleaseButton(server.display, 1));
    // The pointer's own connection tells its moves again.
    ASSERT_TRUE(xh::MoveMouse(server.display, run.window, 250, 600));
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [](const xh::Image &image) { return ShowsHover(image, 17); }, &frame, "the hover after the release"));
}

// Moves inside the hovered button reach no one, which the entry into it
// makes up for while the layout stands. A narrower window lays the keypad
// out anew, and the place the pointer moved on to inside the old button
// lies in another button than the place it came in at: the frames at the
// new size show the button the pointer is in, and none read shows the one
// it came in at.
TEST_F(PointerTest, AfterAResizeTheHoverIsWhereThePointerMovedToInsideAButton)
{
    constexpr int NARROW = 300;  // columns of 60: x 205 lies in the fourth, x 295 in the fifth
    constexpr int ROW_Y = 560;
    xh::Image frame;
    ASSERT_TRUE(xh::MoveMouse(server.display, run.window, 205, ROW_Y));
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [](const xh::Image &image) { return ShowsHover(image, 17); }, &frame, "the hover"));
    for (int x = 215; x <= 295; x += 10) ASSERT_TRUE(xh::MoveMouse(server.display, run.window, x, ROW_Y));
    ASSERT_TRUE(xh::ResizeWindow(server.display, run.window, NARROW, screen::HEIGHT, e2e::START_TIMEOUT_S))
        << xh::LastError();
    bool cameInAt = false;
    ASSERT_TRUE(screen::AwaitFrame(
        server, run,
        [&](const xh::Image &image) {
            if (image.width != NARROW) return false;
            cameInAt = cameInAt || ShowsFillAt(image, NARROW, screen::HEIGHT, 18, screen::HOVER);
            return ShowsFillAt(image, NARROW, screen::HEIGHT, 19, screen::HOVER);
        },
        &frame, "the hover where the pointer is at the new size"));
    EXPECT_FALSE(cameInAt) << "a frame showed the button the pointer came in at";
}

// The button a point lies in, at least a few pixels in from its edges; -1
// for a point outside every button by as much; -2 for one near an edge,
// which no path ends at.
int ButtonAt(int x, int y)
{
    constexpr int MARGIN = 3;
    for (int index = 0; index < 30; ++index) {
        const screen::Box cell = screen::GridCell(screen::WIDTH, screen::HEIGHT, index);
        const bool near = x > cell.x - MARGIN && x < cell.x + cell.width + MARGIN && y > cell.y - MARGIN &&
                          y < cell.y + cell.height + MARGIN;
        const bool inside = x > cell.x + MARGIN && x < cell.x + cell.width - MARGIN && y > cell.y + MARGIN &&
                            y < cell.y + cell.height - MARGIN;
        if (inside) return index;
        if (near) return -2;
    }
    return -1;
}

// Random paths over the window: jumps and short runs of moves, into and
// within buttons, across edges and out of the pad. Moves inside a button
// reach no one, so what the hover shows comes from the crossings alone:
// after every path it is the button the pointer ended in.
TEST_F(PointerTest, AfterRandomPathsTheHoverIsTheButtonThePointerEndedIn)
{
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> anyX(1, screen::WIDTH - 2), anyY(1, screen::HEIGHT - 2), step(-12, 12);
    xh::Image frame;
    for (int path = 0; path < 25; ++path) {
        int x = anyX(random), y = anyY(random);
        ASSERT_TRUE(xh::MoveMouse(server.display, run.window, x, y));
        for (int move = 0; move < 6; ++move) {
            x = std::clamp(x + step(random), 1, screen::WIDTH - 2);
            y = std::clamp(y + step(random), 1, screen::HEIGHT - 2);
            ASSERT_TRUE(xh::MoveMouse(server.display, run.window, x, y));
        }
        // Off an edge, on towards the window's middle (inside a button).
        while (ButtonAt(x, y) == -2) {
            x += x < screen::WIDTH / 2 ? 1 : -1;
            y += y < screen::HEIGHT / 2 ? 1 : -1;
            ASSERT_TRUE(xh::MoveMouse(server.display, run.window, x, y));
        }
        const int hovered = ButtonAt(x, y);
        SCOPED_TRACE(testing::Message() << "path " << path << " ends at " << x << ", " << y);
        ASSERT_TRUE(screen::AwaitFrame(
            server, run, [hovered](const xh::Image &image) { return ShowsHover(image, hovered); }, &frame,
            "the hover of the button the path ended in"));
    }
}

}  // namespace
