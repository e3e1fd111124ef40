/*
 * What the calculator and xcalc look like to the bench.
 */
#include "subject.h"

#include <X11/keysym.h>

#include <algorithm>

namespace {

// xcalc at its default geometry (226 x 394): the black bevel of its display
// starts a few rows down, and its digits stand in rows 11 to 20.
constexpr int XCALC_BEVEL_ROW = 5;
constexpr int XCALC_DIGIT_TOP = 12;
constexpr int XCALC_DIGIT_ROWS = 8;
constexpr xh::Rgb XCALC_BACKGROUND{255, 255, 255};
constexpr xh::Rgb XCALC_BEVEL{0, 0, 0};
constexpr int SETTLE_MS = 60;

struct DisplayPanel {
    int fontSize = 0;
    int marginY = 0;
};

// The calculator's display metrics at a window height.
DisplayPanel PanelAt(int height)
{
    int panelHeight = static_cast<int>(0.3f * static_cast<float>(height));
    DisplayPanel panel;
    panel.fontSize = panelHeight / 25 * 10;
    panel.marginY = panel.fontSize / 5;
    return panel;
}

bool IsColour(uint32_t pixel, xh::Rgb colour)
{
    return (pixel & 0xffffff) ==
           (static_cast<uint32_t>(colour.r) << 16 | static_cast<uint32_t>(colour.g) << 8 | colour.b);
}

bool CalculatorShowsBackground(_XDisplay *display, xh::XWindow window, const xh::WindowGeometry &geometry)
{
    // The display panel's top row and left column: two strips, because a
    // whole 500x800 read-back costs the server about 3 ms, which would slow
    // the very start it measures.
    int panelHeight = static_cast<int>(0.3f * static_cast<float>(geometry.height));
    return panelHeight > 0 && StripIs(display, window, Strip{0, 0, geometry.width, 1}, START_BACKGROUND) &&
           StripIs(display, window, Strip{0, 0, 1, panelHeight}, START_BACKGROUND);
}

bool XcalcShowsBackground(_XDisplay *display, xh::XWindow window, const xh::WindowGeometry &geometry)
{
    std::vector<uint32_t> row;
    return ReadStrip(display, window, Strip{0, XCALC_BEVEL_ROW, geometry.width, 1}, &row) &&
           IsColour(row.front(), XCALC_BACKGROUND) && IsColour(row[row.size() / 2], XCALC_BEVEL);
}

// The calculator has drawn the size when its top row shows the background
// and its bottom row, the keypad's (or the swatches') lower outline, the
// outline colour right to the corner; the bottom row of the previous size
// shows neither.
bool CalculatorDrawnAt(_XDisplay *display, xh::XWindow window, int width, int height)
{
    Strip last = GridCell(width, height, 29);
    int span = std::min(64, width);
    return StripIs(display, window, Strip{0, 0, span, 1}, START_BACKGROUND) &&
           StripIs(display, window, Strip{width - span, last.y + last.height - 1, span, 1}, START_BORDER);
}

// xcalc lays its buttons out anew for any size: it has drawn itself when a
// column down the middle of the window crosses button outlines and stays
// the same over two read-backs SETTLE_MS apart.
bool XcalcDrawnAt(_XDisplay *display, xh::XWindow window, int width, int height)
{
    Strip column{width / 2, 0, 1, height};
    std::vector<uint32_t> before, after;
    if (!ReadStrip(display, window, column, &before)) return false;
    xh::SleepMs(SETTLE_MS);
    if (!ReadStrip(display, window, column, &after) || before != after) return false;
    return std::any_of(after.begin(), after.end(), [](uint32_t p) { return IsColour(p, XCALC_BEVEL); });
}

}  // namespace

Strip GridCell(int width, int height, int index)
{
    int row = index / 5, column = index % 5;
    float gridTop = static_cast<float>(height) - 0.7f * static_cast<float>(height);
    int gridHeight = static_cast<int>(static_cast<float>(height) - gridTop);
    int x0 = width * column / 5, x1 = width * (column + 1) / 5;
    int y0 = row * gridHeight / 6, y1 = (row + 1) * gridHeight / 6;
    return Strip{x0, static_cast<int>(static_cast<float>(y0) + gridTop), x1 - x0, y1 - y0};
}

bool ShowsFirstFrame(_XDisplay *display, const Subject &subject, xh::XWindow window,
                     const xh::WindowGeometry &geometry)
{
    if (subject.kind == SUBJECT_XCALC) return XcalcShowsBackground(display, window, geometry);
    return CalculatorShowsBackground(display, window, geometry);
}

Strip KeyStrip(const Subject &subject, const xh::WindowGeometry &geometry)
{
    if (subject.kind == SUBJECT_XCALC) return Strip{0, XCALC_DIGIT_TOP, geometry.width, XCALC_DIGIT_ROWS};
    // Eight rows through the middle of the expression line: every digit has
    // a stroke there, and so has the caret, which moves with every key.
    DisplayPanel panel = PanelAt(geometry.height);
    return Strip{0, panel.marginY + panel.fontSize / 2 - 4, geometry.width, 8};
}

const std::vector<xh::KeySymbol> &KeyCycle()
{
    static const std::vector<xh::KeySymbol> keys = {XK_1, XK_2, XK_3, XK_4, XK_5, XK_BackSpace};
    return keys;
}

bool DrawnAt(_XDisplay *display, const Subject &subject, xh::XWindow window, int width, int height)
{
    return subject.kind == SUBJECT_XCALC ? XcalcDrawnAt(display, window, width, height)
                                         : CalculatorDrawnAt(display, window, width, height);
}

bool WaitForDrawnAt(_XDisplay *display, const Subject &subject, xh::XWindow window, int width, int height,
                    double timeoutSeconds)
{
    double deadline = xh::Now() + timeoutSeconds;
    while (true) {
        if (DrawnAt(display, subject, window, width, height)) return true;
        if (xh::Now() > deadline) return false;
        xh::SleepMs(2);
    }
}
