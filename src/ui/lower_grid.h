/*
 * Lower grid: the six rows of five cells in the lower 70% of the window that
 * the keypad and the theme picker share, their hit test and their box.
 */
#ifndef CALC_LOWER_GRID_H
#define CALC_LOWER_GRID_H

#include "raylib.h"

constexpr int GRID_ROWS = 6;
constexpr int GRID_COLUMNS = 5;
constexpr int GRID_CELL_COUNT = GRID_ROWS * GRID_COLUMNS;

// The cell at index 5 * row + column for a window of the given size. The
// grid's top keeps its fraction (48.3 at height 161); the cells tile the grid
// exactly, neighbours sharing their edges.
Rectangle LowerGridCell(int screenWidth, int screenHeight, int index);

// Strictly inside on all four sides: a point on an edge lies in no cell.
bool PointInCell(Vector2 point, Rectangle cell);

// The box of a button or a swatch: the cell filled, then outlined in the
// border colour, at its position and size truncated toward zero.
void DrawCellBox(Rectangle cell, Color fill, Color border);

#endif
