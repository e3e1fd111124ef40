/*
 * The screen within whole frames: a resize reaches the lower panels at once,
 * and tiny windows draw nothing of negative size and no clip outside the
 * window, whichever lower panel is shown.
 */
#include "screen_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first three frames let the display's measurements settle at the starting size, so what
// changes after the resize comes from the resize alone.
TEST(ScreenFrameTest, ResizeLaysOutTheLowerPanelInTheSameFrame)
{
    CalculatorState state;
    StartRecordedCalculator(&state);
    RunFrames(&state, 3);
    RecordSetWindowSize(100, 160);
    RunFrame(&state);
    const std::vector<DrawCall> outlines = DrawsOfKind(DRAW_RECTANGLE_LINES);
    // The keypad is shown, so the thirty outlines are its cells in index order. At 100 x 160 the
    // grid starts at 48 and is 112 high. Cell 29 is row 5, column 4: x is 4 * 20 = 80, and its top
    // is 48 + 5 * 112 / 6 = 141.3, drawn at 141, which leaves 19 pixels to the bottom.
    ASSERT_EQ(outlines.size(), 30u);
    EXPECT_EQ(outlines[29].x, 80);
    EXPECT_EQ(outlines[29].y, 141);
    EXPECT_EQ(outlines[29].width, 20);
    EXPECT_EQ(outlines[29].height, 19);
    // The font follows the height at once; the margin waits for charWidth.
    EXPECT_EQ(state.fontSize, 10);
    // Still the margin of the previous size; the second frame measures with the new font and
    // brings it to 3.
    EXPECT_EQ(state.marginX, 27);
    RunFrame(&state);
    EXPECT_EQ(state.marginX, 3);
}

enum Panel { PANEL_KEYPAD, PANEL_THEMES, PANEL_HELP };

TEST(ScreenFrameTest, TinyWindowsDrawNothingOfNegativeSize)
{
    const int sizes[][2] = {{1, 1}, {1, 1000}, {1000, 1}, {2, 3}, {3, 4}, {55, 800}, {100, 160}};
    const std::string longExpression(EXPRESSION_CAPACITY, '8');
    for (const auto &size : sizes) {
        for (const Panel panel : {PANEL_KEYPAD, PANEL_THEMES, PANEL_HELP}) {
            SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << " panel " << panel);
            CalculatorState state;
            StartRecordedCalculator(&state);
            state.showKeypad = panel == PANEL_KEYPAD;
            state.showThemes = panel == PANEL_THEMES;
            state.showHelp = panel == PANEL_HELP;
            SetExpression(&state, longExpression.c_str(), EXPRESSION_CAPACITY);
            // Fills the result up to its terminator, so both display lines are as long as their
            // buffers allow.
            std::memset(state.resultText, '8', RESULT_TEXT_SIZE - 1);
            state.resultText[RESULT_TEXT_SIZE - 1] = '\0';
            RecordSetWindowSize(size[0], size[1]);
            // Half a pixel inside the lower left corner. The button goes down before the first
            // frame, so that frame sees a new press and the later two a held one.
            RecordSetMouse(0.5f, static_cast<float>(size[1]) - 0.5f);
            RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);

            // Three frames, because the metrics are still changing in the first two and the limits
            // must hold for those in-between values too.
            for (int frame = 0; frame < 3; ++frame) {
                RunFrame(&state);
                EXPECT_GE(state.scrollOffset, 0);
                for (const DrawCall &call : RecordFrameDraws()) {
                    if (call.kind == DRAW_RECTANGLE || call.kind == DRAW_RECTANGLE_LINES) {
                        EXPECT_GE(call.width, 0);
                        EXPECT_GE(call.height, 0);
                    }
                    // Cells of the lower grid stay inside the window.
                    if (call.kind == DRAW_RECTANGLE_LINES) {
                        EXPECT_GE(call.x, 0);
                        EXPECT_GE(call.y, 0);
                        EXPECT_LE(call.x + call.width, size[0]);
                        EXPECT_LE(call.y + call.height, size[1]);
                    }
                    // A rectangle may have zero size, but a clip must cover at least one pixel, so
                    // a frame with no room for text has to begin no clip.
                    if (call.kind == DRAW_SCISSOR_BEGIN) {
                        EXPECT_GT(call.width, 0);
                        EXPECT_GT(call.height, 0);
                        EXPECT_GE(call.x, 0);
                        EXPECT_GE(call.y, 0);
                        EXPECT_LE(call.x + call.width, size[0]);
                        EXPECT_LE(call.y + call.height, size[1]);
                    }
                }
            }
            // The last character before the terminator survives the frames and the press.
            EXPECT_EQ(state.resultText[RESULT_TEXT_SIZE - 2], '8');
        }
    }
}

}  // namespace
