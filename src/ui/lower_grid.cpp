/*
 * Lower grid: the box a cell of the frame's layout is drawn as, and the
 * click an assistive technology asked for on it.
 */
#include "ui/lower_grid.h"

void DrawCellBox(Rectangle cell, Color fill, Color border)
{
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    const int width = static_cast<int>(cell.width);
    const int height = static_cast<int>(cell.height);
    DrawRectangle(x, y, width, height, fill);
    DrawRectangleLines(x, y, width, height, border);
}

bool TakeAskedClick(CalculatorState *state, int panel, int cell)
{
    if (state->askedClick.panel != panel || state->askedClick.cell != cell) return false;
    state->askedClick.panel = LOWER_PANEL_NONE;
    return true;
}
