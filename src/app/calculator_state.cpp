/*
 * The calculator's start values and its fixed tables: keypad labels,
 * multi-character tokens, theme palette and help page.
 */
#include "app/calculator_state.h"

#include "app/theme_colors.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

// True when row i of the table carries key i. Each table indexed by an enum
// holds its rows to the enum's order this way, at compile time.
template <typename Row, size_t N>
constexpr bool KeysInOrder(const Row (&rows)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<size_t>(rows[i].key) != i) return false;
    }
    return true;
}

// A keypad label as a four-character cell padded with spaces.
struct LabelCell {
    ActionCode key;
    char cell[BUTTON_LABEL_SIZE];
};

// The keypad's rows from the top, five buttons each.
constexpr LabelCell LABEL_CELLS[] = {
    {ACTION_SQR, "sqr"},
    {ACTION_LOG, "log"},
    {ACTION_PI, "PI "},
    {ACTION_CLEAR, " C "},
    {ACTION_OFF, "off"},

    {ACTION_POWER, " ^ "},
    {ACTION_CARET_LEFT, " < "},
    {ACTION_CARET_RIGHT, " > "},
    {ACTION_DELETE_LEFT, "<- "},
    {ACTION_FACTORIAL, " ! "},

    {ACTION_SEVEN, " 7 "},
    {ACTION_EIGHT, " 8 "},
    {ACTION_NINE, " 9 "},
    {ACTION_OPEN_PAREN, " ( "},
    {ACTION_CLOSE_PAREN, " ) "},

    {ACTION_FOUR, " 4 "},
    {ACTION_FIVE, " 5 "},
    {ACTION_SIX, " 6 "},
    {ACTION_MULTIPLY, " * "},
    {ACTION_DIVIDE, " / "},

    {ACTION_ONE, " 1 "},
    {ACTION_TWO, " 2 "},
    {ACTION_THREE, " 3 "},
    {ACTION_ADD, " + "},
    {ACTION_SUBTRACT, " - "},

    {ACTION_ZERO, " 0 "},
    {ACTION_POINT, " . "},
    {ACTION_EXPONENT, " E "},
    {ACTION_ANS, "ans"},
    {ACTION_EVALUATE, " = "},
};
static_assert(std::size(LABEL_CELLS) == ACTION_COUNT && KeysInOrder(LABEL_CELLS),
              "one label cell for every action code, in its order");

struct TokenCell {
    TokenRow key;
    char cell[MULTI_CHAR_TOKEN_SIZE];
};

// The order is that of every token search: "log(" before "log".
constexpr TokenCell TOKEN_CELLS[] = {
    {TOKEN_ROW_SQR, "sqr"},
    {TOKEN_ROW_LOG_CALL, "log("},
    {TOKEN_ROW_PI, "PI"},
    {TOKEN_ROW_ANS, "ans"},
    {TOKEN_ROW_LOG, "log"},
};
static_assert(std::size(TOKEN_CELLS) == TOKEN_ROW_COUNT && KeysInOrder(TOKEN_CELLS),
              "one token cell for every token row, in its order");

// A token button shows the start of the token it inserts: "log" puts in "log(".
constexpr bool LabelBeginsItsToken(int code)
{
    const char *token = TOKEN_CELLS[InsertedTokenRow(code)].cell;
    int matched = 0;
    for (const char c : LABEL_CELLS[code].cell) {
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
    state->askedClick = CellClick{LOWER_PANEL_NONE, 0};

    for (int i = 0; i < BUTTON_COUNT; ++i) CopyLabel(state->buttonLabels[i], LABEL_CELLS[i].cell);
    for (int i = 0; i < MULTI_CHAR_TOKEN_COUNT; ++i) {
        std::memcpy(state->multiCharTokens[i], TOKEN_CELLS[i].cell, MULTI_CHAR_TOKEN_SIZE);
    }

    state->screenWidth = 500;
    state->screenHeight = 800;

    std::memcpy(state->palette, PALETTE, sizeof PALETTE);
    DeriveThemeColors(state, state->palette[INITIAL_THEME]);

    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        std::strncpy(state->helpLines[i], HELP_TEXT[i], HELP_LINE_SIZE - 1);
        state->helpLines[i][HELP_LINE_SIZE - 1] = '\0';
    }
}
