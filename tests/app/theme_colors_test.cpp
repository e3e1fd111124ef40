// Theme colours derived from a background.
#include "app/theme_colors.h"
#include "support/recorded_frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One worked theme: a background and the seven colours expected from it. The rows below fill the
// fields by position, so reordering these members would silently pair values with the wrong
// colour.
struct ThemeRow {
    Color background;
    Color text, result, button, hover, pressed, border, error;
};

// A failure is reported at the line in this helper, so the field name, together with the caller's
// trace, is what tells which check it was.
void ExpectColor(Color actual, Color expected, const char *field)
{
    EXPECT_TRUE(SameColor(actual, expected))
        << field << ": got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
        << int(actual.a) << ")";
}

// Starts from a zeroed record, so a colour that is never written reads (0, 0, 0, 0) and fails on
// its alpha, and two results can be compared as bytes.
CalculatorState Derived(Color background)
{
    CalculatorState state;
    std::memset(&state, 0, sizeof state);
    DeriveThemeColors(&state, background);
    return state;
}

TEST(ThemeColors, WorkedExamples)
{
    // In the dark rows the button is the background plus 20, the hover fill plus 50 and the border
    // less 40: (0, 16, 90) gives (20, 36, 110), (50, 66, 140) and (0, 0, 50). On white the button
    // goes down by 20 instead, to 235, and the border by 40, to 215.
    const ThemeRow rows[] = {
        {{0, 16, 90, 255}, {240, 240, 240, 255}, {240, 240, 240, 180}, {20, 36, 110, 255}, {50, 66, 140, 255},
         {0, 16, 90, 255}, {0, 0, 50, 255}, {255, 100, 100, 255}},
        {{255, 255, 255, 255}, {20, 20, 20, 255}, {20, 20, 20, 180}, {235, 235, 235, 255}, {255, 255, 255, 255},
         {215, 215, 215, 255}, {215, 215, 215, 255}, {200, 0, 0, 255}},
        {{231, 76, 60, 255}, {240, 240, 240, 255}, {240, 240, 240, 180}, {251, 96, 80, 255}, {255, 126, 110, 255},
         {231, 76, 60, 255}, {191, 36, 20, 255}, {255, 220, 0, 255}},
        {{211, 84, 0, 255}, {240, 240, 240, 255}, {240, 240, 240, 180}, {231, 104, 20, 255}, {255, 134, 50, 255},
         {211, 84, 0, 255}, {171, 44, 0, 255}, {255, 100, 100, 255}},
        // Channels clamp, never wrap.
        {{0, 0, 0, 255}, {240, 240, 240, 255}, {240, 240, 240, 180}, {20, 20, 20, 255}, {50, 50, 50, 255},
         {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 100, 100, 255}},
    };
    for (const ThemeRow &row : rows) {
        SCOPED_TRACE(testing::Message() << "background " << int(row.background.r) << ", " << int(row.background.g)
                                        << ", " << int(row.background.b));
        const CalculatorState state = Derived(row.background);
        ExpectColor(state.backgroundColor, row.background, "background");
        ExpectColor(state.textColor, row.text, "text");
        ExpectColor(state.resultColor, row.result, "result");
        ExpectColor(state.buttonColor, row.button, "button");
        ExpectColor(state.buttonHoverColor, row.hover, "hover");
        ExpectColor(state.buttonPressedColor, row.pressed, "pressed");
        ExpectColor(state.borderColor, row.border, "border");
        ExpectColor(state.errorColor, row.error, "error");
    }
}

TEST(ThemeColors, MidGreySitsOnTheLumaThreshold)
{
    // With three equal channels a weighted mean is that same value for any weights adding up to
    // one, so this pair pins the threshold and says nothing about the weights.
    EXPECT_EQ(Derived(Color{128, 128, 128, 255}).textColor.r, 20);   // light
    EXPECT_EQ(Derived(Color{127, 127, 127, 255}).textColor.r, 240);  // dark
}

TEST(ThemeColors, YellowErrorNeedsAStronglyRedBackground)
{
    const Color yellow = {255, 220, 0, 255};
    // The three cases after this one each move a single channel by one, so each limit is tested
    // alone: red must exceed 150, green and blue must stay below 80.
    EXPECT_TRUE(SameColor(Derived(Color{151, 79, 79, 255}).errorColor, yellow));
    EXPECT_FALSE(SameColor(Derived(Color{150, 79, 79, 255}).errorColor, yellow));
    EXPECT_FALSE(SameColor(Derived(Color{151, 80, 79, 255}).errorColor, yellow));
    EXPECT_FALSE(SameColor(Derived(Color{151, 79, 80, 255}).errorColor, yellow));
}

TEST(ThemeColors, PressedFillFollowsTheBackground)
{
    // Light: pressed equals the border (the background less 40, floored at 0).
    for (Color light : {Color{255, 255, 255, 255}, Color{255, 255, 10, 255}, Color{128, 128, 128, 255}}) {
        const CalculatorState state = Derived(light);
        ExpectColor(state.buttonPressedColor, state.borderColor, "pressed");
    }
    // Dark: pressed equals the background on channels up to 235; 236 and up give 235.
    const CalculatorState dark = Derived(Color{236, 0, 100, 255});
    // The 235 fits a button fill held at 255 (236 + 20 would be 256) and then lowered by 20; a
    // channel of 100 goes to 120 and back to 100.
    ExpectColor(dark.buttonPressedColor, Color{235, 0, 100, 255}, "pressed");
}

TEST(ThemeColors, DependsOnTheBackgroundAlone)
{
    // The record first holds a light theme, so anything the second derivation took from the old
    // colours would show against the fresh dark one.
    CalculatorState state = Derived(Color{255, 255, 255, 255});
    DeriveThemeColors(&state, Color{0, 16, 90, 77});
    const CalculatorState fresh = Derived(Color{0, 16, 90, 77});
    // Compares 32 bytes from backgroundColor on, which covers the whole theme only while the eight
    // colours lie side by side with the background first.
    EXPECT_EQ(std::memcmp(&state.backgroundColor, &fresh.backgroundColor, 8 * sizeof(Color)), 0);
    EXPECT_EQ(state.backgroundColor.a, 77);  // kept, and used in no computation
    EXPECT_EQ(state.textColor.a, 255);
}

TEST(ThemeColors, ClampByte)
{
    const struct {
        int in;
        // Kept as int, so the expected value itself cannot wrap. A plain cast to a byte would turn
        // -1 into 255 and 256 into 0, which the rows next to both limits would catch.
        int out;
    } rows[] = {{-1000, 0}, {-1, 0}, {0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}, {256, 255}, {100000, 255}};
    for (const auto &row : rows) EXPECT_EQ(ClampByte(row.in), row.out) << row.in;
}

}  // namespace
