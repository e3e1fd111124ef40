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

constexpr int EXPRESSION_CAPACITY = 1000;  // characters, without the NUL
constexpr int BUTTON_COUNT = 30;
constexpr int BUTTON_LABEL_SIZE = 4;
constexpr int MULTI_CHAR_TOKEN_COUNT = 5;
constexpr int MULTI_CHAR_TOKEN_SIZE = 5;
constexpr int PALETTE_SIZE = 30;
constexpr int INITIAL_THEME = 27;
constexpr int HELP_LINE_COUNT = 8;
constexpr int HELP_LINE_SIZE = 40;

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
};

// Gives every field its start value; needs no window.
void InitCalculator(CalculatorState *state);

#endif
