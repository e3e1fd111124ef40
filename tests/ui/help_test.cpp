/*
 * Help page: its eight lines word for word, the font size from the row
 * height, fitted to the width and made even, and the lines centred in their
 * rows.
 */
#include "screen_frames.h"
#include "ui/help.h"

#include <gtest/gtest.h>

namespace {

// The help page as the user reads it, typos included.
const char *const HELP_PAGE[HELP_LINE_COUNT] = {
    "C/Ctrl key - Clear all",
    "</> - Move cursor to the left/right",
    "<-/Backspace key - Delete to the left",
    "E - Equivalent to *10^",
    "ans - Previous answer",
    "Del key - Delete to the right",
    "Tab key - Theme selection",
    "Off/Ecs key - Close calculator",
};

struct HelpCase {
    int width, height;
    int marginX;  // as the display panel settles at this size
    int fontSize;
    int firstY, lineHeight;
};

TEST(HelpTest, LinesAreSizedToTheWindowAndCentredInTheirRows)
{
    const HelpCase cases[] = {
        {500, 800, 27, 24, 263, 70},     // 42, fitted to 42 * 473 / 824
        {100, 160, 3, 2, 54, 14},        // 8 fitted to 3, made even; drawn at 10
        {640, 480, 15, 24, 153, 42},     // 25 fits already, made even
        {1000, 1000, 36, 48, 319, 87},   // 52 fitted to 49, made even
        // No room at all: 52 * -35 / 1022 is -1, made even toward zero.
        {1, 1000, 36, 0, 343, 87},
    };
    for (const HelpCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CalculatorState state;
        StartRecordedCalculator(&state);
        state.showKeypad = false;
        state.showHelp = true;
        RecordSetWindowSize(c.width, c.height);
        RunFrames(&state, 3);
        ASSERT_EQ(state.marginX, c.marginX);

        std::vector<DrawCall> lines;
        for (const DrawCall &call : DrawsOfKind(DRAW_TEXT)) {
            if (!call.scissor.active) lines.push_back(call);
        }
        ASSERT_EQ(lines.size(), static_cast<size_t>(HELP_LINE_COUNT));
        for (int i = 0; i < HELP_LINE_COUNT; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].text, HELP_PAGE[i]);
            EXPECT_EQ(lines[i].x, c.marginX);
            EXPECT_EQ(lines[i].y, c.firstY + i * c.lineHeight);
            EXPECT_EQ(lines[i].fontSize, c.fontSize);
            EXPECT_TRUE(SameColor(lines[i].color, state.textColor));
        }
    }
}

TEST(HelpTest, HiddenHelpDrawsNothing)
{
    CalculatorState state;
    StartRecordedCalculator(&state);
    BeginDrawing();
    DrawHelp(&state);
    EXPECT_TRUE(RecordFrameDraws().empty());
    EndDrawing();
}

}  // namespace
