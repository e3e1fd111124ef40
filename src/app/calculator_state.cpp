/*
 * The calculator's start values and its fixed tables: keypad labels,
 * multi-character tokens, theme palette and help page.
 */
#include "app/calculator_state.h"

#include "app/theme_colors.h"

#include <cstring>

namespace {

// Keypad labels as four-character cells padded with spaces, one row per
// ActionCode in its order; each line names its codes without the ACTION_ prefix.
constexpr char LABEL_CELLS[][BUTTON_LABEL_SIZE] = {
    "sqr", "log", "PI ", " C ", "off",  // SQR LOG PI CLEAR OFF
    " ^ ", " < ", " > ", "<- ", " ! ",  // POWER CARET_LEFT CARET_RIGHT DELETE_LEFT FACTORIAL
    " 7 ", " 8 ", " 9 ", " ( ", " ) ",  // SEVEN EIGHT NINE OPEN_PAREN CLOSE_PAREN
    " 4 ", " 5 ", " 6 ", " * ", " / ",  // FOUR FIVE SIX MULTIPLY DIVIDE
    " 1 ", " 2 ", " 3 ", " + ", " - ",  // ONE TWO THREE ADD SUBTRACT
    " 0 ", " . ", " E ", "ans", " = ",  // ZERO POINT EXPONENT ANS EVALUATE
};
static_assert(sizeof(LABEL_CELLS) / sizeof(LABEL_CELLS[0]) == ACTION_COUNT, "one label cell for every action code");

// One row per TokenRow in its order, which is the order of every search.
constexpr char TOKEN_CELLS[][MULTI_CHAR_TOKEN_SIZE] = {
    "sqr",   // TOKEN_ROW_SQR
    "log(",  // TOKEN_ROW_LOG_CALL
    "PI",    // TOKEN_ROW_PI
    "ans",   // TOKEN_ROW_ANS
    "log",   // TOKEN_ROW_LOG
};
static_assert(sizeof(TOKEN_CELLS) / sizeof(TOKEN_CELLS[0]) == TOKEN_ROW_COUNT, "one token cell for every token row");

// A token button shows the start of the token it inserts: "log" puts in "log(".
constexpr bool LabelBeginsItsToken(int code)
{
    const char *token = TOKEN_CELLS[InsertedTokenRow(code)];
    int matched = 0;
    for (const char c : LABEL_CELLS[code]) {
        if (c == '\0') break;
        if (c == ' ') continue;
        if (c != token[matched++]) return false;
    }
    return matched > 0;
}
static_assert(LabelBeginsItsToken(ACTION_SQR) && LabelBeginsItsToken(ACTION_LOG) && LabelBeginsItsToken(ACTION_PI) &&
                  LabelBeginsItsToken(ACTION_ANS),
              "each token button inserts the token its label shows");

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
    state->mouseCursor = MOUSE_CURSOR_DEFAULT;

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
