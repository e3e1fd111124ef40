/*
 * Lower grid: the six rows of five cells in the lower 70% of the window that
 * the keypad and the theme picker share (laid out in ui/layout.h), and the
 * box each cell is drawn as.
 */
#ifndef CALC_LOWER_GRID_H
#define CALC_LOWER_GRID_H

#include "app/calculator_state.h"
#include "raylib.h"
#include "ui/layout.h"

// The box of a button or a swatch: the cell filled, then outlined in the
// border colour, at its position and size truncated toward zero.
void DrawCellBox(Rectangle cell, Color fill, Color border);

// True once, when the frame's asked-for click is on this panel's cell: the
// panel then performs it right where a mouse click on the cell would be.
bool TakeAskedClick(CalculatorState *state, int panel, int cell);

#endif
