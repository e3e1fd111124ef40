/*
 * Help overlay: the eight help lines in eight equal rows of the lower 70% of
 * the window, at a size taken from the row height and shrunk so that the
 * widest line fits between marginX and the window's right edge.
 */
#include "ui/help.h"

#include "raylib.h"

void DrawHelp(CalculatorState *state)
{
    if (!state->showHelp) return;

    const int areaHeight = static_cast<int>(0.7f * static_cast<float>(state->screenHeight));
    const int top = state->screenHeight - areaHeight;
    const int lineHeight = areaHeight / HELP_LINE_COUNT;
    int fontSize = (lineHeight * 6) / 10;

    int widest = 0;
    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        const int width = MeasureText(state->helpLines[i], fontSize);
        if (width > widest) widest = width;
    }
    // The lines are never empty, so widest is positive whenever this scales.
    const int room = state->screenWidth - state->marginX;
    if (widest > room) fontSize = fontSize * room / widest;
    fontSize -= fontSize % 2;

    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        const int y = i * lineHeight + top + (lineHeight - fontSize) / 2;
        DrawText(state->helpLines[i], state->marginX, y, fontSize, state->textColor);
    }
}
