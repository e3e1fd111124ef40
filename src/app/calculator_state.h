/*
 * CalculatorState: the one record of everything the calculator knows.
 *
 * The frame loop owns one instance for the whole run and passes it by pointer
 * to every per-frame function; nothing in it is on the heap.
 *
 * Invariants every writer keeps:
 *   0 <= cursor <= expressionLength <= EXPRESSION_CAPACITY, and
 *   expression[expressionLength] is its NUL;
 *   exactly one of showKeypad, showThemes and showHelp is true;
 *   scrollOffset >= 0;
 *   resultText and answerText hold a NUL; answerText is empty or a copy of a
 *   resultText that did not begin with "ERROR";
 *   the eight theme colours are one output of DeriveThemeColors.
 */
#ifndef CALC_CALCULATOR_STATE_H
#define CALC_CALCULATOR_STATE_H

#include "engine/engine.h"
#include "raylib.h"

// The action codes, one per keypad button: the button in row R and column C
// has code 5 * R + C. LABEL_CELLS in calculator_state.cpp has one row per
// code, in this order and carrying its code, and PerformAction handles every
// one of them.
enum ActionCode : int {
    ACTION_SQR, ACTION_LOG, ACTION_PI, ACTION_CLEAR, ACTION_OFF,
    ACTION_POWER, ACTION_CARET_LEFT, ACTION_CARET_RIGHT, ACTION_DELETE_LEFT, ACTION_FACTORIAL,
    ACTION_SEVEN, ACTION_EIGHT, ACTION_NINE, ACTION_OPEN_PAREN, ACTION_CLOSE_PAREN,
    ACTION_FOUR, ACTION_FIVE, ACTION_SIX, ACTION_MULTIPLY, ACTION_DIVIDE,
    ACTION_ONE, ACTION_TWO, ACTION_THREE, ACTION_ADD, ACTION_SUBTRACT,
    ACTION_ZERO, ACTION_POINT, ACTION_EXPONENT, ACTION_ANS, ACTION_EVALUATE,
};
constexpr int ACTION_COUNT = ACTION_EVALUATE + 1;

// The rows of multiCharTokens, in the order every token search tries them
// ("log(" before "log"); TOKEN_CELLS in calculator_state.cpp has one row per
// entry, in this order and carrying its entry.
enum TokenRow : int {
    TOKEN_ROW_SQR,       // "sqr"
    TOKEN_ROW_LOG_CALL,  // "log(", which the keypad's "log" inserts
    TOKEN_ROW_PI,        // "PI"
    TOKEN_ROW_ANS,       // "ans"
    TOKEN_ROW_LOG,       // "log", as typed
};
constexpr int TOKEN_ROW_COUNT = TOKEN_ROW_LOG + 1;

// The token row that an insert-token action puts in at the caret, or -1 for
// an action that inserts no token.
constexpr int InsertedTokenRow(int code)
{
    switch (code) {
    case ACTION_SQR: return TOKEN_ROW_SQR;
    case ACTION_LOG: return TOKEN_ROW_LOG_CALL;
    case ACTION_PI: return TOKEN_ROW_PI;
    case ACTION_ANS: return TOKEN_ROW_ANS;
    default: return -1;
    }
}

constexpr int EXPRESSION_CAPACITY = 1000;  // characters, without the NUL
constexpr int BUTTON_COUNT = ACTION_COUNT;
constexpr int BUTTON_LABEL_SIZE = 4;
constexpr int MULTI_CHAR_TOKEN_COUNT = TOKEN_ROW_COUNT;
constexpr int MULTI_CHAR_TOKEN_SIZE = 5;
constexpr int PALETTE_SIZE = 30;
constexpr int INITIAL_THEME = 27;
constexpr int HELP_LINE_COUNT = 8;
constexpr int HELP_LINE_SIZE = 40;

// The lower panels, for a click asked for on one of their cells.
enum LowerPanel : int {
    LOWER_PANEL_NONE = -1,
    LOWER_PANEL_KEYPAD,
    LOWER_PANEL_THEMES,
    LOWER_PANEL_HELP,
};

// A click on a cell that an assistive technology asked for: the panel shown
// performs it in its slot of the frame, as a mouse click on the cell there.
struct CellClick {
    int panel;  // a LowerPanel; LOWER_PANEL_NONE: no click this frame
    int cell;   // 5 * row + column
};

struct CalculatorState {
    bool shouldQuit;
    char expression[EXPRESSION_CAPACITY + 1];
    int expressionLength;
    char resultText[RESULT_TEXT_SIZE];
    char answerText[RESULT_TEXT_SIZE];
    char buttonLabels[BUTTON_COUNT][BUTTON_LABEL_SIZE];
    char multiCharTokens[MULTI_CHAR_TOKEN_COUNT][MULTI_CHAR_TOKEN_SIZE];
    bool showKeypad;
    int charWidth;
    int cursor;
    double lastEditTime;
    int fontSize;
    int marginX;
    int marginY;
    int scrollOffset;
    int displayWidth;
    int screenWidth;
    int screenHeight;
    Vector2 mouse;
    int mouseCursor;  // the pointer shape last asked for (a MouseCursor value)
    Color backgroundColor;
    Color textColor;
    Color resultColor;
    Color buttonColor;
    Color buttonHoverColor;
    Color buttonPressedColor;
    Color borderColor;
    Color errorColor;
    Color palette[PALETTE_SIZE];
    bool showThemes;
    char helpLines[HELP_LINE_COUNT][HELP_LINE_SIZE];
    bool showHelp;
    CellClick askedClick;  // set at the start of each frame, spent by its panel
};

// Gives every field its start value; needs no window.
void InitCalculator(CalculatorState *state);

#endif
