/*
 * Button pad: the thirty buttons of the lower grid. A click performs the
 * button's action at once, while the pad is drawn, so its effect on the
 * display shows from the next frame. A click an assistive technology asked
 * for on a button is performed in the same place of the frame.
 */
#include "ui/keypad.h"

#include "edit/actions.h"
#include "ui/lower_grid.h"

void DrawKeypad(CalculatorState *state)
{
    if (!state->showKeypad) return;
    const LowerGridLayout grid = LayOutLowerGrid(state->screenWidth, state->screenHeight);
    for (int index = 0; index < GRID_CELL_COUNT; ++index) {
        if (DrawButton(state, state->buttonLabels[index], grid.cells[index])) PerformAction(state, index);
        if (TakeAskedClick(state, LOWER_PANEL_KEYPAD, index)) PerformAction(state, index);
    }
}

bool DrawButton(CalculatorState *state, const char *label, Rectangle cell)
{
    // Half the cell's height, cut down to a multiple of 10 (0 below 20 pixels).
    const int labelSize = (static_cast<int>(cell.height / 2.0f) / 10) * 10;

    Color fill = state->buttonColor;
    bool clicked = false;
    if (PointInCell(state->mouse, cell)) {
        fill = IsMouseButtonDown(MOUSE_BUTTON_LEFT) ? state->buttonPressedColor
                                                    : state->buttonHoverColor;
        clicked = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    }

    DrawCellBox(cell, fill, state->borderColor);

    // Centred in float; a label wider than its cell spreads over both edges.
    const int labelWidth = MeasureText(label, labelSize);
    const int offsetX = static_cast<int>((cell.width - static_cast<float>(labelWidth)) / 2.0f);
    const int offsetY = static_cast<int>((cell.height - static_cast<float>(labelSize)) / 2.0f);
    DrawText(label, static_cast<int>(static_cast<float>(offsetX) + cell.x),
             static_cast<int>(static_cast<float>(offsetY) + cell.y), labelSize, state->textColor);
    return clicked;
}
