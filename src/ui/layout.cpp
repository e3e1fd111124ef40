/*
 * The frame's layout, worked out in one place for every reader of a frame.
 */
#include "ui/layout.h"

// Turns a window size and the display's metrics into the boxes that drawing and hit tests share.
// LayOutDisplay derives the metrics and passes them to DisplayLayoutOf, while DisplayLayoutOfState
// passes those the state already holds, so one set of formulas places both lines either way.
// LayOutFrame joins display, grid and help into one record. Nothing here writes to the state, but
// the help layout measures text, so it needs raylib's default font loaded.
int ScaledTrunc(float factor, int value)
{
    return static_cast<int>(factor * static_cast<float>(value));
}

// The default font works at 10 below 10 and spaces characters by size / 10.
int LetterSpacing(int fontSize)
{
    return (fontSize < 10 ? 10 : fontSize) / 10;
}

DisplayLayout DisplayLayoutOf(int screenHeight, int fontSize, int marginX, int marginY, int displayWidth)
{
    DisplayLayout layout{};
    layout.panelHeight = ScaledTrunc(0.3f, screenHeight);
    layout.fontSize = fontSize;
    layout.marginX = marginX;
    layout.marginY = marginY;
    layout.displayWidth = displayWidth;
    layout.letterSpacing = LetterSpacing(fontSize);
    // Not clamped: margins wider than the window give a negative width, which DrawDisplay takes as
    // no text area.
    const int areaWidth = displayWidth - 2 * marginX;
    layout.textArea = LayoutBox{marginX, marginY, areaWidth, layout.panelHeight - 2 * marginY};
    layout.expressionLine = LayoutBox{marginX, marginY, areaWidth, fontSize};
    // Placed up from the panel's bottom: panel 180, size 70 and marginY 14 give y 96, and the row
    // ends at 166, where the text area does.
    layout.resultLine = LayoutBox{marginX, layout.panelHeight - fontSize - marginY, areaWidth, fontSize};
    layout.expressionRow = LayoutBox{0, marginY, displayWidth, fontSize};
    layout.resultRow = LayoutBox{0, layout.resultLine.y, displayWidth, fontSize};
    return layout;
}

DisplayLayout LayOutDisplay(int screenWidth, int screenHeight, int charWidth)
{
    const int panelHeight = ScaledTrunc(0.3f, screenHeight);
    // Dividing first keeps the size a multiple of 10: a panel of 180 gives 7 x 10 = 70, one below
    // 25 gives 0.
    const int fontSize = (panelHeight / 25) * 10;
    return DisplayLayoutOf(screenHeight, fontSize, charWidth / 2, fontSize / 5, screenWidth);
}

LowerGridLayout LayOutLowerGrid(int screenWidth, int screenHeight)
{
    LowerGridLayout grid{};
    const float height = static_cast<float>(screenHeight);
    grid.top = height - 0.7f * height;
    grid.height = static_cast<int>(height - grid.top);
    for (int index = 0; index < GRID_CELL_COUNT; ++index) {
        const int row = index / GRID_COLUMNS;
        const int column = index % GRID_COLUMNS;
        // Multiplying before dividing spreads the remainder: a width of 803 puts the edges at 0,
        // 160, 321, 481, 642 and 803. A cell's x1 is the same expression as its right neighbour's
        // x0, so no gap opens.
        const int x0 = screenWidth * column / GRID_COLUMNS;
        const int x1 = screenWidth * (column + 1) / GRID_COLUMNS;
        const int y0 = row * grid.height / GRID_ROWS;
        const int y1 = (row + 1) * grid.height / GRID_ROWS;
        Rectangle &cell = grid.cells[index];
        cell.x = static_cast<float>(x0);
        cell.y = static_cast<float>(y0) + grid.top;
        cell.width = static_cast<float>(x1 - x0);
        cell.height = static_cast<float>(y1 - y0);
        // The same casts as in DrawCellBox, so the box matches the drawn pixels while the cell
        // keeps top's fraction.
        grid.boxes[index] = LayoutBox{static_cast<int>(cell.x), static_cast<int>(cell.y), static_cast<int>(cell.width),
                                      static_cast<int>(cell.height)};
    }
    // The first and last indices are opposite corners, so these two boxes bound the grid.
    const LayoutBox first = grid.boxes[0];
    const LayoutBox last = grid.boxes[GRID_CELL_COUNT - 1];
    grid.area = LayoutBox{first.x, first.y, last.x + last.width - first.x, last.y + last.height - first.y};
    return grid;
}

HelpLayout LayOutHelp(int screenWidth, int screenHeight, int marginX, const char (*lines)[HELP_LINE_SIZE],
                      bool measureLines)
{
    HelpLayout help{};
    help.areaHeight = ScaledTrunc(0.7f, screenHeight);
    help.top = screenHeight - help.areaHeight;
    help.lineHeight = help.areaHeight / HELP_LINE_COUNT;
    int fontSize = (help.lineHeight * 6) / 10;
    int widest = 0;
    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        const int width = MeasureText(lines[i], fontSize);
        if (width > widest) widest = width;
    }
    // The lines are never empty, so widest is positive whenever this scales.
    const int room = screenWidth - marginX;
    // With size 31, widest 1000 and room 900 this gives 27, which the next step lowers to 26.
    if (widest > room) fontSize = fontSize * room / widest;
    fontSize -= fontSize % 2;
    help.fontSize = fontSize;
    const int drawnSize = fontSize < 10 ? 10 : fontSize;
    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        const int y = i * help.lineHeight + help.top + (help.lineHeight - fontSize) / 2;
        // Measured anew, since the widths above belong to the size before shrinking.
        help.lines[i] = LayoutBox{marginX, y, measureLines ? MeasureText(lines[i], fontSize) : 0, drawnSize};
    }
    return help;
}

DisplayLayout DisplayLayoutOfState(const CalculatorState *state)
{
    return DisplayLayoutOf(state->screenHeight, state->fontSize, state->marginX, state->marginY, state->displayWidth);
}

// The help lines are laid out and measured even while the help is hidden.
FrameLayout LayOutFrame(const CalculatorState *state)
{
    FrameLayout layout{};
    layout.screenWidth = state->screenWidth;
    layout.screenHeight = state->screenHeight;
    layout.display = DisplayLayoutOfState(state);
    layout.grid = LayOutLowerGrid(state->screenWidth, state->screenHeight);
    layout.help = LayOutHelp(state->screenWidth, state->screenHeight, state->marginX, state->helpLines, true);
    return layout;
}

// PointerHoldArea builds its boxes from the same sums and strict comparisons, so a change here
// must be made there too.
bool PointInCell(Vector2 point, Rectangle cell)
{
    return point.x > cell.x && point.y > cell.y && cell.x + cell.width > point.x && cell.y + cell.height > point.y;
}

bool PointInBox(Vector2 point, LayoutBox box)
{
    const Rectangle cell{static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
                         static_cast<float>(box.height)};
    return PointInCell(point, cell);
}
