// Start values and fixed tables of the state record.
#include "app/calculator_state.h"
#include "app/theme_colors.h"
#include "support/recorded_frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The tests here build a fresh record with InitCalculator and compare it with literal values, so a
// change to a start value or table entry has to be made here too. This first one checks the scalar
// fields, the empty texts and two colours of the initial theme.
TEST(CalculatorState, StartsEmptyOnTheKeypadInTheInitialTheme)
{
    CalculatorState state;
    // Most expected values are zero, so a zero fill would let a forgotten assignment pass; with
    // this fill an unset int reads 0x5A5A5A5A.
    std::memset(&state, 0x5A, sizeof state);  // no field may keep garbage
    InitCalculator(&state);

    EXPECT_FALSE(state.shouldQuit);
    EXPECT_STREQ(state.expression, "");
    EXPECT_EQ(state.expressionLength, 0);
    EXPECT_STREQ(state.resultText, "");
    EXPECT_STREQ(state.answerText, "");
    EXPECT_EQ(state.cursor, 0);
    // The caret's blink counts from this time: at clock 0.3 it shows (trunc(0.6) is 0, even), at
    // 0.7 it is hidden (trunc(1.4) is 1, odd).
    EXPECT_EQ(state.lastEditTime, 0.0);
    EXPECT_TRUE(state.showKeypad);
    EXPECT_FALSE(state.showThemes);
    EXPECT_FALSE(state.showHelp);
    EXPECT_EQ(state.screenWidth, 500);
    EXPECT_EQ(state.screenHeight, 800);
    EXPECT_EQ(state.mouse.x, 0.0f);
    EXPECT_EQ(state.mouse.y, 0.0f);
    // The layout metrics stay 0 until the display panel first computes them.
    for (int metric : {state.charWidth, state.fontSize, state.marginX, state.marginY, state.scrollOffset,
                       state.displayWidth}) {
        EXPECT_EQ(metric, 0);
    }
    EXPECT_TRUE(SameColor(state.backgroundColor, Color{0, 16, 90, 255}));
    EXPECT_TRUE(SameColor(state.textColor, Color{240, 240, 240, 255}));
}

TEST(CalculatorState, KeypadLabelsHaveTheirPaddingRemoved)
{
    CalculatorState state;
    InitCalculator(&state);
    const char *expected[BUTTON_COUNT] = {
        "sqr", "log", "PI", "C", "off", "^", "<", ">", "<-", "!", "7", "8", "9", "(", ")",
        "4",   "5",   "6",  "*", "/",   "1", "2", "3", "+",  "-", "0", ".", "E", "ans", "=",
    };
    // DrawKeypad passes the same index to PerformAction, so moving a label without its action
    // would make a button do something other than it says.
    for (int i = 0; i < BUTTON_COUNT; ++i) EXPECT_STREQ(state.buttonLabels[i], expected[i]) << "label " << i;
}

TEST(CalculatorState, MultiCharTokensKeepTheirSearchOrder)
{
    CalculatorState state;
    InitCalculator(&state);
    // "log(" stands before its own prefix "log", so a search from the front meets the longer token
    // first.
    const char *expected[MULTI_CHAR_TOKEN_COUNT] = {"sqr", "log(", "PI", "ans", "log"};
    for (int i = 0; i < MULTI_CHAR_TOKEN_COUNT; ++i) EXPECT_STREQ(state.multiCharTokens[i], expected[i]);
}

TEST(CalculatorState, HelpLinesFitTheirCells)
{
    CalculatorState state;
    InitCalculator(&state);
    size_t longest = 0;
    int longestIndex = -1;
    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        const size_t length = std::strlen(state.helpLines[i]);
        // DrawHelp divides by the widest line's width and relies on no line being empty.
        EXPECT_GT(length, 0u);
        EXPECT_LT(length, static_cast<size_t>(HELP_LINE_SIZE));
        // Strictly greater, so among lines of equal length the first one's index is kept.
        if (length > longest) {
            longest = length;
            longestIndex = i;
        }
    }
    EXPECT_EQ(longestIndex, 2);
    EXPECT_EQ(longest, 37u);
}

TEST(CalculatorState, PaletteHoldsTheThirtyThemes)
{
    // The order is also the swatches' order, five to a row: entry 27, the initial theme, lands in
    // row 5, column 2, both counted from 0.
    const Color expected[PALETTE_SIZE] = {
        {255, 255, 255, 255}, {244, 246, 247, 255}, {252, 243, 207, 255}, {234, 242, 248, 255},
        {253, 235, 208, 255}, {250, 215, 161, 255}, {171, 235, 198, 255}, {210, 180, 222, 255},
        {189, 195, 199, 255}, {241, 196, 15, 255},  {243, 156, 18, 255},  {127, 140, 141, 255},
        {26, 188, 156, 255},  {39, 174, 96, 255},   {231, 76, 60, 255},   {211, 84, 0, 255},
        {41, 128, 185, 255},  {142, 68, 173, 255},  {92, 64, 51, 255},    {21, 67, 96, 255},
        {74, 35, 90, 255},    {100, 30, 22, 255},   {43, 48, 59, 255},    {20, 60, 40, 255},
        {40, 42, 54, 255},    {60, 20, 20, 255},    {30, 30, 30, 255},    {0, 16, 90, 255},
        {15, 15, 20, 255},    {0, 0, 0, 255},
    };
    CalculatorState state;
    InitCalculator(&state);
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const Color c = state.palette[i];
        // The channels are bytes and would print as characters without the conversion to int.
        EXPECT_TRUE(SameColor(c, expected[i])) << "entry " << i << ": got (" << int(c.r) << ", " << int(c.g) << ", "
                                               << int(c.b) << ", " << int(c.a) << ")";
    }
}

// Entries 0 to 12 are light themes and 13 to 29 dark ones; only entry 14, a
// strongly red background, gets the yellow error colour.
TEST(CalculatorState, PaletteRunsFromLightToDark)
{
    CalculatorState state;
    InitCalculator(&state);
    const Color yellow = {255, 220, 0, 255};
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        EXPECT_EQ(state.palette[i].a, 255) << "entry " << i;
        // Each entry is derived in its own copy, so no theme's colours carry over into the next
        // check.
        CalculatorState themed = state;
        DeriveThemeColors(&themed, state.palette[i]);
        // The text's red channel tells the two kinds apart: 20 on a light background, 240 on a
        // dark one.
        const bool light = themed.textColor.r == 20;
        EXPECT_EQ(light, i <= 12) << "entry " << i;
        // Entry 14 has red 231 with green 76 and blue 60; its neighbour 15 is nearly as red, but
        // its green of 84 is too high for yellow.
        EXPECT_EQ(SameColor(themed.errorColor, yellow), i == 14) << "entry " << i;
    }
    EXPECT_TRUE(SameColor(state.palette[INITIAL_THEME], Color{0, 16, 90, 255}));
}

}  // namespace
