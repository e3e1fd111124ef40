/*
 * Theme colours: dark text and darkened buttons on a light background, light
 * text and lightened buttons on a dark one.
 */
#include "app/theme_colors.h"

namespace {

// Each channel moved by delta and clamped; opaque.
Color Shifted(int r, int g, int b, int delta)
{
    return Color{ClampByte(r + delta), ClampByte(g + delta), ClampByte(b + delta), 255};
}

// Luma in single precision, the products and sums in this order.
float Luma(int r, int g, int b)
{
    return ((0.299f * static_cast<float>(r) + 0.587f * static_cast<float>(g)) + 0.114f * static_cast<float>(b)) /
           255.0f;
}

}  // namespace

unsigned char ClampByte(int value)
{
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<unsigned char>(value);
}

void DeriveThemeColors(CalculatorState *state, Color background)
{
    const int r = background.r;
    const int g = background.g;
    const int b = background.b;
    state->backgroundColor = background;

    if (Luma(r, g, b) > 0.5f) {
        state->textColor = Color{20, 20, 20, 255};
        state->buttonColor = Shifted(r, g, b, -20);
        state->errorColor = Color{200, 0, 0, 255};
    } else {
        state->textColor = Color{240, 240, 240, 255};
        state->buttonColor = Shifted(r, g, b, 20);
        // A strongly red background would hide the usual red error text.
        const bool stronglyRed = r > 150 && g <= 79 && b <= 79;
        state->errorColor = stronglyRed ? Color{255, 220, 0, 255} : Color{255, 100, 100, 255};
    }

    const Color text = state->textColor;
    const Color button = state->buttonColor;
    state->resultColor = Color{text.r, text.g, text.b, 180};
    state->buttonHoverColor = Shifted(button.r, button.g, button.b, 30);
    state->buttonPressedColor = Shifted(button.r, button.g, button.b, -20);
    state->borderColor = Shifted(r, g, b, -40);
}
