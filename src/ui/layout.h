/*
 * The frame's layout: where the display panel, its two lines, the lower
 * grid's cells and the help page's lines lie for a window size, in one
 * record. Drawing, the hit tests of the caret and the clipboard, the help
 * page and the accessibility view all read it, so a box handed to a screen
 * reader is the box that is drawn.
 *
 * Everything is a pure function of the window size and the display's
 * metrics as the state holds them (fontSize, marginX, marginY, displayWidth,
 * which DrawDisplay works out from the window size and charWidth): the same
 * inputs give the same record to every reader of a frame. Integer divisions
 * truncate toward zero, fractional factors are single-precision products
 * truncated toward zero; these rules decide single pixels.
 */
#ifndef CALC_UI_LAYOUT_H
#define CALC_UI_LAYOUT_H

#include "app/calculator_state.h"
#include "raylib.h"

constexpr int GRID_ROWS = 6;
constexpr int GRID_COLUMNS = 5;
constexpr int GRID_CELL_COUNT = GRID_ROWS * GRID_COLUMNS;

// A box in window pixels, as drawn.
struct LayoutBox {
    int x, y, width, height;
};

struct DisplayLayout {
    int panelHeight;  // trunc(0.3 x window height)
    int fontSize, marginX, marginY, displayWidth;  // the state's metrics
    int letterSpacing;  // what the default font puts between two characters at fontSize
    LayoutBox textArea;        // the clip of both lines
    LayoutBox expressionLine;  // the expression's row: marginY down, fontSize high
    LayoutBox resultLine;      // the result's row, on the text area's bottom edge
    LayoutBox expressionRow;   // the expression's row across the window: where a click places the caret
    LayoutBox resultRow;       // the result's row across the window: where a click copies
};

struct LowerGridLayout {
    float top;   // screenHeight - 0.7 x screenHeight, fraction and all
    int height;  // trunc(screenHeight - top)
    Rectangle cells[GRID_CELL_COUNT];  // the hit tests' cells, index 5 x row + column
    LayoutBox boxes[GRID_CELL_COUNT];  // the same cells as drawn, truncated
    LayoutBox area;                    // all drawn boxes together
};

struct HelpLayout {
    int areaHeight;  // trunc(0.7 x window height)
    int top, lineHeight;
    int fontSize;  // as computed, even; raylib draws below 10 at 10
    LayoutBox lines[HELP_LINE_COUNT];  // each line's text as drawn (width 0 unless measured)
};

struct FrameLayout {
    int screenWidth, screenHeight;
    DisplayLayout display;
    LowerGridLayout grid;
    HelpLayout help;
};

// A fractional share of a pixel count: the single-precision product,
// truncated toward zero.
int ScaledTrunc(float factor, int value);

// What the default font puts between two characters at fontSize.
int LetterSpacing(int fontSize);

// The display's metrics DrawDisplay sets for a window, from the charWidth
// the caret has measured, and the boxes they give.
DisplayLayout LayOutDisplay(int screenWidth, int screenHeight, int charWidth);

// The display's boxes as metrics already worked out leave them.
DisplayLayout DisplayLayoutOf(int screenHeight, int fontSize, int marginX, int marginY, int displayWidth);

// The lower grid for a window; its cells tile the grid, neighbours sharing edges.
LowerGridLayout LayOutLowerGrid(int screenWidth, int screenHeight);

// The help page for a window and the display's marginX. The lines' widths
// cost a MeasureText each at the final size: the page itself, which draws
// them without, leaves them 0.
HelpLayout LayOutHelp(int screenWidth, int screenHeight, int marginX, const char (*lines)[HELP_LINE_SIZE],
                      bool measureLines);

// The whole frame as the state stands: its window size and display metrics.
FrameLayout LayOutFrame(const CalculatorState *state);

// The display panel's part alone, as the state's metrics leave it.
DisplayLayout DisplayLayoutOfState(const CalculatorState *state);

// Strictly inside on all four sides, in float: a point on an edge lies in no cell.
bool PointInCell(Vector2 point, Rectangle cell);

// Strictly inside a box, the box's ints taken as floats.
bool PointInBox(Vector2 point, LayoutBox box);

#endif
