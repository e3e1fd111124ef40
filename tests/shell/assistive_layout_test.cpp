// The boxes a screen reader is handed are the pixels drawn: over every window
// height from the smallest to 2160 at a few widths, each box of the view is
// compared with the recorded draws of the frame it was taken from.
#include "shell/assistive_view.h"
#include "shell/frame_loop.h"
#include "support/recorded_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int WIDTHS[] = {100, 333, 500, 1367};
constexpr int SMALLEST_HEIGHT = 160;
constexpr int LARGEST_HEIGHT = 2160;

std::string SizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

bool SameBox(const A11yBox &box, int x, int y, int width, int height)
{
    return box.x == x && box.y == y && box.width == width && box.height == height;
}

// The calculator settled at a window size: the caret has measured charWidth
// and the display's marginX follows it, so the view is of a steady frame.
struct Sweep : testing::Test {
    CalculatorState state;
    void SetUp() override
    {
        StartRecordedCalculator(&state);
        InitWindow(state.screenWidth, state.screenHeight, "Calculator");
        std::strcpy(state.expression, "12+sqr3");
        state.expressionLength = state.cursor = 7;
        std::strcpy(state.resultText, "ERROR: no");
    }
    A11yView FrameAt(int width, int height)
    {
        RecordSetWindowSize(width, height);
        RunFrame(&state);
        RunFrame(&state);
        A11yView view;
        TakeAssistiveView(&state, true, &view);
        return view;
    }
};

TEST_F(Sweep, TheKeypadsAndSwatchesBoxesAreTheirDrawnOutlines)
{
    for (const bool themes : {false, true}) {
        state.showKeypad = !themes;
        state.showThemes = themes;
        for (const int width : WIDTHS) {
            for (int height = SMALLEST_HEIGHT; height <= LARGEST_HEIGHT; ++height) {
                const A11yView view = FrameAt(width, height);
                const std::vector<DrawCall> outlines = DrawsOfKind(DRAW_RECTANGLE_LINES);
                ASSERT_EQ(outlines.size(), static_cast<size_t>(A11Y_CELL_COUNT));
                int bottom = 0;
                for (int i = 0; i < A11Y_CELL_COUNT; ++i) {
                    const DrawCall &drawn = outlines[static_cast<size_t>(i)];
                    ASSERT_TRUE(SameBox(view.cells[i], drawn.x, drawn.y, drawn.width, drawn.height))
                        << "cell " << i << " at " << SizeText(width, height);
                    if (drawn.y + drawn.height > bottom) bottom = drawn.y + drawn.height;
                }
                // The panel is what its cells cover, from the first drawn row down.
                ASSERT_TRUE(SameBox(view.lower, 0, outlines[0].y, width, bottom - outlines[0].y)) << SizeText(width, height);
            }
        }
    }
}

TEST_F(Sweep, TheHelpLinesBoxesAreTheirDrawnText)
{
    state.showKeypad = false;
    state.showHelp = true;
    for (const int width : WIDTHS) {
        for (int height = SMALLEST_HEIGHT; height <= LARGEST_HEIGHT; ++height) {
            const A11yView view = FrameAt(width, height);
            const std::vector<DrawCall> texts = DrawsOfKind(DRAW_TEXT);
            std::vector<DrawCall> lines;
            for (const DrawCall &text : texts) {
                for (const auto &line : state.helpLines) {
                    if (text.text == line) lines.push_back(text);
                }
            }
            ASSERT_EQ(lines.size(), static_cast<size_t>(A11Y_HELP_LINE_COUNT)) << SizeText(width, height);
            for (int i = 0; i < A11Y_HELP_LINE_COUNT; ++i) {
                const DrawCall &drawn = lines[static_cast<size_t>(i)];
                const int drawnSize = drawn.fontSize < 10 ? 10 : drawn.fontSize;
                ASSERT_TRUE(SameBox(view.helpLines[i], drawn.x, drawn.y, MeasureText(drawn.text.c_str(), drawn.fontSize),
                                    drawnSize))
                    << "line " << i << " at " << SizeText(width, height);
            }
            // The page's area starts above its first line and reaches the window's bottom.
            ASSERT_LE(view.lower.y, view.helpLines[0].y) << SizeText(width, height);
            ASSERT_EQ(view.lower.y + view.lower.height, height);
        }
    }
}

// The expression's box is the drawn line at the clip's left edge, the
// result's ends at the right end of the drawn result, and both lie in the clip.
TEST_F(Sweep, TheDisplaysLinesAreWhereTheyAreDrawn)
{
    for (const int width : {333, 500, 1367}) {
        for (int height = SMALLEST_HEIGHT; height <= LARGEST_HEIGHT; ++height) {
            const A11yView view = FrameAt(width, height);
            const std::vector<DrawCall> clips = DrawsOfKind(DRAW_SCISSOR_BEGIN);
            const std::vector<DrawCall> texts = DrawsOfKind(DRAW_TEXT);
            ASSERT_EQ(clips.size(), 1u) << SizeText(width, height);
            ASSERT_GE(texts.size(), 2u);
            const DrawCall &clip = clips[0];
            const DrawCall &expression = texts[0];
            const DrawCall &result = texts[1];
            ASSERT_EQ(expression.text, state.expression);
            ASSERT_EQ(view.entry.x, clip.x) << SizeText(width, height);
            ASSERT_EQ(view.entry.width, clip.width) << SizeText(width, height);
            ASSERT_EQ(view.entry.y, expression.y) << SizeText(width, height);
            ASSERT_EQ(view.entry.height, expression.fontSize);
            ASSERT_EQ(view.entry.x - view.scrollOffset, expression.x) << SizeText(width, height);
            ASSERT_EQ(view.status.y, result.y) << SizeText(width, height);
            ASSERT_EQ(view.status.height, result.fontSize);
            if (result.text == state.resultText) {
                ASSERT_EQ(view.status.x + view.status.width, result.x + MeasureText(result.text.c_str(), result.fontSize))
                    << SizeText(width, height);
            }
            ASSERT_GE(view.status.y + view.status.height, clip.y);
            ASSERT_LE(view.status.y + view.status.height, clip.y + clip.height) << SizeText(width, height);

            // Each character's box starts where the text before it ends, in the drawn line.
            A11yBox box;
            int right = expression.x;
            for (int offset = 0; offset < view.expressionLength; ++offset) {
                ASSERT_TRUE(ExpressionCharacterBox(view, offset, &box));
                std::string before(state.expression, static_cast<size_t>(offset + 1));
                const int end = expression.x + MeasureText(before.c_str(), expression.fontSize);
                ASSERT_GE(box.x, right);
                ASSERT_EQ(box.x + box.width - view.fontSize / 10, end) << offset << " at " << SizeText(width, height);
                ASSERT_EQ(box.y, expression.y);
                right = box.x + box.width;
            }
        }
    }
}

}  // namespace
