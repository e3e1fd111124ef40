/*
 * Assistive actions: the clicks an assistive technology asks for on a cell
 * of a lower panel, queued until a frame takes them, one a frame. The panel
 * shown performs the frame's click in its own slot, exactly where a mouse
 * click on that cell would act; no pointer is moved or faked.
 */
#ifndef CALC_ASSISTIVE_ACTIONS_H
#define CALC_ASSISTIVE_ACTIONS_H

#include "app/calculator_state.h"

// Queues a click on the cell of the panel; false when the queue is full or
// the cell is none of the grid's.
bool AskForCellClick(int panel, int cell);

// Whether clicks wait for a frame.
bool CellClicksWaiting();

// At the start of a frame: the oldest queued click becomes the frame's
// askedClick, or none when nothing waits. A click its panel does not
// perform in that frame (the panel is not shown) is dropped with it.
void TakeNextCellClick(CalculatorState *state);

// Drops every queued click.
void ForgetCellClicks();

#endif
