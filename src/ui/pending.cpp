// The screen is not built yet: the panels draw nothing.
#include "ui/display.h"
#include "ui/help.h"
#include "ui/keypad.h"
#include "ui/theme_picker.h"

void DrawCursor(CalculatorState *) {}
void DrawDisplay(CalculatorState *) {}
void DrawKeypad(CalculatorState *) {}
void DrawThemePicker(CalculatorState *) {}
void DrawHelp(CalculatorState *) {}
