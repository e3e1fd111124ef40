// The boxes a screen reader is handed in the window's own pixels: canvas
// pixels at the window's scale (in 120ths), below our own title bar where
// there is one, each box rounded outward so it covers what is drawn.
#include "shell/assistive_units.h"
#include "shell/assistive_view.h"
#include "shell/frame_loop.h"
#include "support/recorded_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int BAR = 32;  // the Wayland backend's own title bar

std::string Text(A11yBox box)
{
    return std::to_string(box.x) + "," + std::to_string(box.y) + " " + std::to_string(box.width) + "x" +
           std::to_string(box.height);
}

bool Same(A11yBox a, A11yBox b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct Case {
    AssistiveWindowUnits units;
    A11yBox canvas;
    A11yBox window;
};

TEST(AssistiveUnits, BoxesAreScaledMovedAndRoundedOutward)
{
    const Case cases[] = {
        // Scale 1: the identity, negative places (a scrolled line) included.
        {{120, 0, 0}, {0, 426, 100, 94}, {0, 426, 100, 94}},
        {{120, 0, 0}, {-37, 5, 13, 1}, {-37, 5, 13, 1}},
        {{120, 0, BAR}, {0, 426, 100, 94}, {0, 426 + BAR, 100, 94}},
        // Scale 2: even pixels halve exactly; odd ones take the half pixel they touch.
        {{240, 0, 0}, {0, 852, 200, 188}, {0, 426, 100, 94}},
        {{240, 0, 0}, {1, 3, 2, 2}, {0, 1, 2, 2}},
        {{240, 0, 0}, {3, 3, 1, 1}, {1, 1, 1, 1}},
        {{240, 0, 0}, {-3, -1, 4, 2}, {-2, -1, 3, 2}},
        {{240, 0, BAR}, {1, 851, 200, 189}, {0, 425 + BAR, 101, 95}},
        // Scale 1.5: a logical pixel is one and a half canvas pixels.
        {{180, 0, 0}, {0, 0, 750, 1200}, {0, 0, 500, 800}},
        {{180, 0, 0}, {3, 3, 3, 3}, {2, 2, 2, 2}},
        {{180, 0, 0}, {1, 2, 1, 1}, {0, 1, 2, 1}},
        {{180, 0, 0}, {4, 4, 1, 2}, {2, 2, 2, 2}},
        {{180, 0, BAR}, {100, 100, 100, 100}, {66, 66 + BAR, 68, 68}},
        // An empty box stays empty, at its corner's place.
        {{240, 0, BAR}, {5, 7, 0, 0}, {2, 3 + BAR, 0, 0}},
        {{180, 0, 0}, {3, 3, -4, 0}, {2, 2, 0, 0}},
    };
    for (const Case &c : cases) {
        const A11yBox got = BoxInWindowUnits(c.canvas, c.units);
        EXPECT_TRUE(Same(got, c.window)) << Text(c.canvas) << " at " << c.units.scale << "/120, offset "
                                         << c.units.offsetY << ": " << Text(got) << ", not " << Text(c.window);
    }
}

// Window pixel p shows canvas pixels [p * scale / 120, (p + 1) * scale / 120):
// the converted box is exactly the window pixels showing any of the box's.
TEST(AssistiveUnits, TheBoxHoldsEveryWindowPixelThatShowsTheCanvasBoxAndNoOther)
{
    for (const int scale : {120, 150, 180, 240, 270, 360}) {
        for (int start = -9; start < 12; ++start) {
            for (int length = 1; length < 12; ++length) {
                const A11yBox got = BoxInWindowUnits(A11yBox{start, 0, length, 1}, AssistiveWindowUnits{scale, 7, 0});
                for (int p = -20; p < 20; ++p) {
                    // Over exact fractions: p's span is [p * scale, (p + 1) * scale) in 120ths of a canvas pixel.
                    const bool shows = p * scale < (start + length) * 120 && (p + 1) * scale > start * 120;
                    const bool held = p + 7 >= got.x && p + 7 < got.x + got.width;
                    ASSERT_EQ(shows, held) << "window pixel " << p << " and canvas " << start << "+" << length
                                           << " at " << scale << "/120";
                }
            }
        }
    }
}

struct View : testing::Test {
    CalculatorState state;
    A11yView view;
    void SetUp() override
    {
        StartRecordedCalculator(&state);
        InitWindow(state.screenWidth, state.screenHeight, "Calculator");
        std::strcpy(state.expression, "12+sqr3");
        state.expressionLength = state.cursor = 7;
    }
    void TakeAt(int width, int height)
    {
        RecordSetWindowSize(width, height);
        RunFrame(&state);
        RunFrame(&state);
        TakeAssistiveView(&state, true, &view);
    }
};

// On X11 the boxes are the drawn ones, unchanged.
TEST_F(View, TheIdentityChangesNothing)
{
    for (const bool help : {false, true}) {
        state.showKeypad = !help;
        state.showHelp = help;
        TakeAt(333, 701);
        A11yView converted = view;
        ViewInWindowUnits(&converted, AssistiveWindowUnits{120, 0, 0});
        EXPECT_EQ(std::memcmp(&converted, &view, sizeof view), 0) << (help ? "help" : "keypad");
    }
}

// Every box goes over, the last cell and help line too; the frame covers the
// bar and the content; the line's layout stays the canvas's, for the
// characters' boxes to be measured there.
TEST_F(View, EveryBoxIsConvertedAndTheFrameTakesInTheBar)
{
    for (const bool help : {false, true}) {
        state.showKeypad = !help;
        state.showHelp = help;
        TakeAt(1000, 1600);
        const AssistiveWindowUnits units{240, 0, BAR};
        A11yView converted = view;
        ViewInWindowUnits(&converted, units);
        EXPECT_EQ(converted.windowWidth, 500);
        EXPECT_EQ(converted.windowHeight, 800 + BAR);
        EXPECT_TRUE(Same(converted.entry, BoxInWindowUnits(view.entry, units))) << Text(converted.entry);
        EXPECT_TRUE(Same(converted.status, BoxInWindowUnits(view.status, units))) << Text(converted.status);
        EXPECT_TRUE(Same(converted.lower, BoxInWindowUnits(view.lower, units))) << Text(converted.lower);
        for (int i = 0; i < A11Y_CELL_COUNT; ++i) {
            EXPECT_TRUE(Same(converted.cells[i], BoxInWindowUnits(view.cells[i], units))) << "cell " << i;
        }
        for (int i = 0; i < A11Y_HELP_LINE_COUNT; ++i) {
            EXPECT_TRUE(Same(converted.helpLines[i], BoxInWindowUnits(view.helpLines[i], units))) << "help line " << i;
        }
        EXPECT_GE(converted.entry.y, BAR);
        EXPECT_EQ(converted.fontSize, view.fontSize);
        EXPECT_EQ(converted.marginX, view.marginX);
        EXPECT_EQ(converted.marginY, view.marginY);
        EXPECT_EQ(converted.scrollOffset, view.scrollOffset);
        EXPECT_EQ(std::memcmp(converted.expression, view.expression, sizeof view.expression), 0);
    }
}

}  // namespace
