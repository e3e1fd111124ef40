/*
 * Lower grid: cell geometry and hit test shared by the keypad and the theme
 * picker. Integer divisions truncate toward zero; the float steps are single
 * precision, as the pixel positions depend on it.
 */
#include "ui/lower_grid.h"

Rectangle LowerGridCell(int screenWidth, int screenHeight, int index)
{
    const float height = static_cast<float>(screenHeight);
    const float gridTop = height - 0.7f * height;
    const int gridHeight = static_cast<int>(height - gridTop);

    const int row = index / GRID_COLUMNS;
    const int column = index % GRID_COLUMNS;
    const int x0 = screenWidth * column / GRID_COLUMNS;
    const int x1 = screenWidth * (column + 1) / GRID_COLUMNS;
    const int y0 = row * gridHeight / GRID_ROWS;
    const int y1 = (row + 1) * gridHeight / GRID_ROWS;

    Rectangle cell;
    cell.x = static_cast<float>(x0);
    cell.y = static_cast<float>(y0) + gridTop;
    cell.width = static_cast<float>(x1 - x0);
    cell.height = static_cast<float>(y1 - y0);
    return cell;
}

bool PointInCell(Vector2 point, Rectangle cell)
{
    return point.x > cell.x && point.y > cell.y && cell.x + cell.width > point.x &&
           cell.y + cell.height > point.y;
}

void DrawCellBox(Rectangle cell, Color fill, Color border)
{
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    const int width = static_cast<int>(cell.width);
    const int height = static_cast<int>(cell.height);
    DrawRectangle(x, y, width, height, fill);
    DrawRectangleLines(x, y, width, height, border);
}
