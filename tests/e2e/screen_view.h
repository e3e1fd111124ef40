/*
 * Reading the calculator's screen from its pixels, for the end-to-end
 * scenarios and the README screenshots: the start theme's colours, where the
 * display's two lines and the keypad's cells lie in the 500x800 window, and
 * the steps most scenarios share (clear, type and evaluate, wait for the
 * result line, click a keypad button).
 *
 * Text cannot be read back from pixels, so a result is checked against the
 * result line of a reference run in the same window: typing a number and
 * evaluating it shows that number, so "15" typed and evaluated draws exactly
 * what "12+3" evaluated must draw.
 */
#ifndef CALC_TESTS_E2E_SCREEN_VIEW_H
#define CALC_TESTS_E2E_SCREEN_VIEW_H

#include "calculator_run.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace screen {

// The start theme, derived from the background (0, 16, 90).
constexpr xh::Rgb BACKGROUND = e2e::START_BACKGROUND;
constexpr xh::Rgb TEXT{240, 240, 240};
constexpr xh::Rgb BUTTON{20, 36, 110};
constexpr xh::Rgb HOVER{50, 66, 140};
constexpr xh::Rgb PRESSED{0, 16, 90};
constexpr xh::Rgb BORDER{0, 0, 50};
constexpr xh::Rgb ERROR_TEXT{255, 100, 100};
constexpr int RESULT_ALPHA = 180;

// The 500x800 window's display panel: text area x 27..472, expression
// line from y 18 and result line from y 132, both 90 pixels high; the caret
// of an empty expression is 5x81 at (19, 18).
constexpr int WIDTH = 500;
constexpr int HEIGHT = 800;
constexpr int TEXT_LEFT = 27;
constexpr int TEXT_RIGHT = 473;  // one past the text area's last column
constexpr int EXPRESSION_TOP = 18;
constexpr int RESULT_TOP = 132;
constexpr int LINE_HEIGHT = 90;
constexpr int CARET_X = 19;
constexpr int CARET_WIDTH = 5;
constexpr int CARET_HEIGHT = 81;
constexpr int PANEL_HEIGHT = 240;

// A colour drawn at alpha over an opaque background, the sum rounded once;
// the renderer rounds each of the two products on its own, which can come
// out one unit apart, and Near absorbs that unit.
inline xh::Rgb Blend(xh::Rgb over, int alpha, xh::Rgb under)
{
    auto channel = [alpha](int a, int b) { return static_cast<uint8_t>((a * alpha + b * (255 - alpha) + 127) / 255); };
    return {channel(over.r, under.r), channel(over.g, under.g), channel(over.b, under.b)};
}

inline const xh::Rgb RESULT = Blend(TEXT, RESULT_ALPHA, BACKGROUND);

inline bool Near(xh::Rgb a, xh::Rgb b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A rectangle of pixels, in window coordinates.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

constexpr Box EXPRESSION_LINE{0, EXPRESSION_TOP, WIDTH, LINE_HEIGHT};
constexpr Box RESULT_LINE{0, RESULT_TOP, WIDTH, LINE_HEIGHT};

inline xh::Image Crop(const xh::Image &image, Box box)
{
    xh::Image part;
    part.width = box.width;
    part.height = box.height;
    part.rgb.reserve(static_cast<size_t>(box.width) * box.height * 3);
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            xh::Rgb pixel = xh::PixelAt(image, x, y);
            part.rgb.insert(part.rgb.end(), {pixel.r, pixel.g, pixel.b});
        }
    }
    return part;
}

// How many pixels of the box are near the colour, and the leftmost and
// rightmost columns that hold one (-1 when none does).
struct ColourSpread {
    int count = 0;
    int left = -1;
    int right = -1;
};

inline ColourSpread SpreadOf(const xh::Image &image, Box box, xh::Rgb colour, int tolerance = 2)
{
    ColourSpread spread;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (!Near(xh::PixelAt(image, x, y), colour, tolerance)) continue;
            ++spread.count;
            if (spread.left < 0 || x < spread.left) spread.left = x;
            if (x > spread.right) spread.right = x;
        }
    }
    return spread;
}

inline bool ResultLineEmpty(const xh::Image &image, xh::Rgb background = BACKGROUND)
{
    return xh::RegionIs(image, RESULT_LINE.x, RESULT_LINE.y, RESULT_LINE.width, RESULT_LINE.height, background);
}

// Nothing but the caret (shown or not) at the start of the expression line.
inline bool ExpressionLineEmpty(const xh::Image &image)
{
    int right = CARET_X + CARET_WIDTH;
    return xh::RegionIs(image, right, EXPRESSION_TOP, WIDTH - right, LINE_HEIGHT, BACKGROUND);
}

// The caret: exactly caretWidth x 81 pixels of text colour from y 18 with
// background on its left, right and below.
inline bool CaretShownAt(const xh::Image &image, int x)
{
    return xh::RegionIs(image, x, EXPRESSION_TOP, CARET_WIDTH, CARET_HEIGHT, TEXT) &&
           xh::RegionIs(image, x - 1, EXPRESSION_TOP, 1, CARET_HEIGHT, BACKGROUND) &&
           xh::RegionIs(image, x + CARET_WIDTH, EXPRESSION_TOP, 1, CARET_HEIGHT, BACKGROUND) &&
           xh::RegionIs(image, x, EXPRESSION_TOP + CARET_HEIGHT, CARET_WIDTH, 1, BACKGROUND);
}

// The columns of the expression line that hold text, as runs of adjacent
// columns: one run per character of the default font (its glyphs are
// connected and drawn 9 pixels apart at this size), the caret not counted.
struct ColumnRun {
    int first = 0;
    int last = 0;
};

inline std::vector<ColumnRun> GlyphRuns(const xh::Image &image)
{
    std::vector<ColumnRun> runs;
    bool inRun = false;
    for (int x = 0; x <= WIDTH; ++x) {
        bool inked = false;
        for (int y = EXPRESSION_TOP; x < WIDTH && y < EXPRESSION_TOP + LINE_HEIGHT && !inked; ++y) {
            inked = xh::PixelAt(image, x, y) == TEXT;
        }
        if (inked && !inRun) runs.push_back({x, x});
        if (inked) runs.back().last = x;
        inRun = inked;
    }
    std::vector<ColumnRun> glyphs;
    for (ColumnRun run : runs) {
        if (!(run.last - run.first + 1 == CARET_WIDTH && CaretShownAt(image, run.first))) glyphs.push_back(run);
    }
    return glyphs;
}

// The keypad's and the theme picker's cell at index (5 x row + column) in a
// window of the given size, with the drawn (truncated) edges.
inline Box GridCell(int width, int height, int index)
{
    float gridTop = static_cast<float>(height) - 0.7f * static_cast<float>(height);
    int gridHeight = static_cast<int>(static_cast<float>(height) - gridTop);
    int row = index / 5, column = index % 5;
    int x0 = width * column / 5, x1 = width * (column + 1) / 5;
    int y0 = row * gridHeight / 6, y1 = (row + 1) * gridHeight / 6;
    return {x0, static_cast<int>(static_cast<float>(y0) + gridTop), x1 - x0, y1 - y0};
}

// Keypad indices of the buttons the scenarios press.
constexpr int KEY_OFF = 4;
constexpr int KEY_SEVEN = 10;
constexpr int KEY_EIGHT = 11;
constexpr int KEY_PLUS = 23;
constexpr int KEY_EQUALS = 29;

// A move far from the keypad: the pointer at the top of the display panel,
// above the expression line, at any window size.
inline testing::AssertionResult ParkMouse(const xh::XServer &server, const e2e::CalculatorRun &run)
{
    if (!xh::MoveMouse(server.display, run.window, 50, 2)) {
        return testing::AssertionFailure() << xh::LastError();
    }
    return testing::AssertionSuccess();
}

// Waits until the window shows what the predicate asks for; the frame that
// did is left in *frame.
inline testing::AssertionResult AwaitFrame(const xh::XServer &server, const e2e::CalculatorRun &run,
                                           const std::function<bool(const xh::Image &)> &predicate,
                                           xh::Image *frame, const char *what)
{
    if (xh::WaitForPixels(server.display, run.window, predicate, e2e::START_TIMEOUT_S, frame)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "never showed " << what << ": " << xh::LastError();
}

inline bool DisplayEmpty(const xh::Image &image)
{
    return ResultLineEmpty(image) && ExpressionLineEmpty(image);
}

// Left Control, then the frame that shows its effect: no expression, no
// result. A display that is empty already is left alone: the key's effect
// could not be seen, and characters typed in the frame that handles it would
// be inserted first and then cleared with the rest.
inline testing::AssertionResult ClearAll(const xh::XServer &server, const e2e::CalculatorRun &run)
{
    xh::Image frame;
    if (!xh::GrabWindow(server.display, run.window, &frame)) return testing::AssertionFailure() << xh::LastError();
    if (DisplayEmpty(frame)) return testing::AssertionSuccess();
    if (!xh::TapKey(server.display, XK_Control_L)) return testing::AssertionFailure() << xh::LastError();
    return AwaitFrame(server, run, DisplayEmpty, &frame, "an empty display after Left Control");
}

// Enter, then the result line of the first frame that shows a result
// (the line must be empty before: cleared, or edited after a clear).
inline testing::AssertionResult EvaluateAndReadResult(const xh::XServer &server, const e2e::CalculatorRun &run,
                                                      xh::Image *resultLine, xh::Image *frame = nullptr)
{
    if (!xh::TapKey(server.display, XK_Return)) return testing::AssertionFailure() << xh::LastError();
    xh::Image local;
    xh::Image *shown = frame != nullptr ? frame : &local;
    testing::AssertionResult drawn = AwaitFrame(
        server, run, [](const xh::Image &image) { return !ResultLineEmpty(image); }, shown, "a result");
    if (drawn) *resultLine = Crop(*shown, RESULT_LINE);
    return drawn;
}

// Clears, types the text and evaluates it: the result line it shows.
inline testing::AssertionResult ResultLineOf(const xh::XServer &server, const e2e::CalculatorRun &run,
                                             const std::string &typed, xh::Image *resultLine)
{
    testing::AssertionResult cleared = ClearAll(server, run);
    if (!cleared) return cleared;
    if (!xh::TypeText(server.display, typed)) return testing::AssertionFailure() << xh::LastError();
    return EvaluateAndReadResult(server, run, resultLine);
}

// A click in the middle of a keypad button of the 500x800 window.
inline testing::AssertionResult ClickKeypad(const xh::XServer &server, const e2e::CalculatorRun &run, int index)
{
    Box cell = GridCell(WIDTH, HEIGHT, index);
    if (!xh::Click(server.display, run.window, cell.x + cell.width / 2, cell.y + cell.height / 2)) {
        return testing::AssertionFailure() << xh::LastError();
    }
    return testing::AssertionSuccess();
}

}  // namespace screen

#endif
