/*
 * Theme picker: the thirty palette swatches in the keypad's grid. A click
 * re-derives the theme at once, so the swatches after the clicked one are
 * already outlined in the new colours; the rest of the window follows in the
 * next frame.
 */
#include "ui/theme_picker.h"

#include "app/theme_colors.h"
#include "ui/lower_grid.h"

void DrawThemePicker(CalculatorState *state)
{
    if (!state->showThemes) return;
    const LowerGridLayout grid = LayOutLowerGrid(state->screenWidth, state->screenHeight);
    for (int index = 0; index < GRID_CELL_COUNT; ++index) {
        const Color swatch = state->palette[index];
        if (DrawSwatch(state, swatch, grid.cells[index])) DeriveThemeColors(state, swatch);
        if (TakeAskedClick(state, LOWER_PANEL_THEMES, index)) DeriveThemeColors(state, swatch);
    }
}

bool DrawSwatch(CalculatorState *state, Color color, Rectangle cell)
{
    const bool clicked = PointInCell(state->mouse, cell) && IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    DrawCellBox(cell, color, state->borderColor);
    return clicked;
}
