/*
 * Pointer hold: where the pointer may move without changing the next picture.
 *
 * The pointer shows in a frame only through the areas it is inside of: the
 * hovered keypad button, and the expression and result lines that give the
 * pointer its shape. Anywhere in a box that lies inside the same of these
 * areas as the mouse and meets none of the others, the next frame draws what
 * it draws with the mouse where it is.
 */
#ifndef CALC_POINTER_HOLD_H
#define CALC_POINTER_HOLD_H

#include "app/calculator_state.h"
#include "raylib.h"

constexpr int POINTER_AREA_CAPACITY = 32;

// The areas the next frame draws differently with the mouse inside or
// outside, by the layout that frame uses; returns how many. The one place
// that reads the layout.
int PointerSensitiveAreas(const CalculatorState &state, Rectangle areas[POINTER_AREA_CAPACITY]);

// After a frame's slots: a box around the mouse (strictly inside, as the
// hover tests count) in which every position is inside the same sensitive
// areas as the mouse, as large as one cut per other area leaves it; width
// and height 0 when the mouse lies on an area's edge.
Rectangle PointerHoldArea(const CalculatorState &state);
// The same among the areas PointerSensitiveAreas gave for this state.
Rectangle PointerHoldArea(const CalculatorState &state, const Rectangle *areas, int count);

#endif
