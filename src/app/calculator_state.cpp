/*
 * The calculator's start values and its fixed tables: keypad labels,
 * multi-character tokens, theme palette and help page.
 */
#include "app/calculator_state.h"

#include "app/theme_colors.h"

#include <cstring>

namespace {

// Keypad labels as four-character cells, padded with spaces; the button in
// row R and column C has index 5 * R + C, which is also its action code.
constexpr char LABEL_CELLS[BUTTON_COUNT][BUTTON_LABEL_SIZE] = {
    "sqr", "log", "PI ", " C ", "off",
    " ^ ", " < ", " > ", "<- ", " ! ",
    " 7 ", " 8 ", " 9 ", " ( ", " ) ",
    " 4 ", " 5 ", " 6 ", " * ", " / ",
    " 1 ", " 2 ", " 3 ", " + ", " - ",
    " 0 ", " . ", " E ", "ans", " = ",
};

// Tried in this order wherever a token is looked for: "log(" before "log".
constexpr char TOKEN_CELLS[MULTI_CHAR_TOKEN_COUNT][MULTI_CHAR_TOKEN_SIZE] = {
    "sqr", "log(", "PI", "ans", "log",
};

// From the lightest to the darkest: entries 0 to 12 give light themes.
constexpr Color PALETTE[PALETTE_SIZE] = {
    {255, 255, 255, 255}, {244, 246, 247, 255}, {252, 243, 207, 255}, {234, 242, 248, 255},
    {253, 235, 208, 255}, {250, 215, 161, 255}, {171, 235, 198, 255}, {210, 180, 222, 255},
    {189, 195, 199, 255}, {241, 196, 15, 255},  {243, 156, 18, 255},  {127, 140, 141, 255},
    {26, 188, 156, 255},  {39, 174, 96, 255},   {231, 76, 60, 255},   {211, 84, 0, 255},
    {41, 128, 185, 255},  {142, 68, 173, 255},  {92, 64, 51, 255},    {21, 67, 96, 255},
    {74, 35, 90, 255},    {100, 30, 22, 255},   {43, 48, 59, 255},    {20, 60, 40, 255},
    {40, 42, 54, 255},    {60, 20, 20, 255},    {30, 30, 30, 255},    {0, 16, 90, 255},
    {15, 15, 20, 255},    {0, 0, 0, 255},
};

constexpr const char *HELP_TEXT[HELP_LINE_COUNT] = {
    "C/Ctrl key - Clear all",
    "</> - Move cursor to the left/right",
    "<-/Backspace key - Delete to the left",
    "E - Equivalent to *10^",
    "ans - Previous answer",
    "Del key - Delete to the right",
    "Tab key - Theme selection",
    "Off/Ecs key - Close calculator",
};

// A label is its cell's characters other than space and NUL, in order.
void CopyLabel(char *label, const char *cell)
{
    int length = 0;
    for (int i = 0; i < BUTTON_LABEL_SIZE; ++i) {
        if (cell[i] != ' ' && cell[i] != '\0') label[length++] = cell[i];
    }
    label[length] = '\0';
}

}  // namespace

void InitCalculator(CalculatorState *state)
{
    state->shouldQuit = false;
    state->expression[0] = '\0';
    state->resultText[0] = '\0';
    state->answerText[0] = '\0';
    state->cursor = 0;
    state->lastEditTime = 0.0;
    state->expressionLength = 0;
    state->scrollOffset = 0;
    state->showKeypad = true;
    state->showThemes = false;
    state->showHelp = false;
    state->charWidth = 0;
    state->fontSize = 0;
    state->marginX = 0;
    state->marginY = 0;
    state->displayWidth = 0;
    state->mouse = Vector2{0.0f, 0.0f};

    for (int i = 0; i < BUTTON_COUNT; ++i) CopyLabel(state->buttonLabels[i], LABEL_CELLS[i]);
    std::memcpy(state->multiCharTokens, TOKEN_CELLS, sizeof TOKEN_CELLS);

    state->screenWidth = 500;
    state->screenHeight = 800;

    std::memcpy(state->palette, PALETTE, sizeof PALETTE);
    DeriveThemeColors(state, state->palette[INITIAL_THEME]);

    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        std::strncpy(state->helpLines[i], HELP_TEXT[i], HELP_LINE_SIZE - 1);
        state->helpLines[i][HELP_LINE_SIZE - 1] = '\0';
    }
}
