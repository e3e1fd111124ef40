/*
 * Help overlay: the eight help lines in eight equal rows of the lower 70% of
 * the window, at a size taken from the row height and shrunk so that the
 * widest line fits between marginX and the window's right edge.
 */
#include "ui/help.h"

#include "raylib.h"
#include "ui/layout.h"

void DrawHelp(CalculatorState *state)
{
    if (!state->showHelp) return;
    const HelpLayout help = LayOutHelp(state->screenWidth, state->screenHeight, state->marginX, state->helpLines, false);
    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        DrawText(state->helpLines[i], help.lines[i].x, help.lines[i].y, help.fontSize, state->textColor);
    }
}
