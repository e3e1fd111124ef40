// Editing and input are not built yet: the per-frame functions do nothing.
#include "edit/actions.h"
#include "edit/keyboard.h"
#include "edit/mouse_caret.h"

void PerformAction(CalculatorState *, int) {}
void HandleKeyboard(CalculatorState *) {}
void PlaceCursorWithMouse(CalculatorState *) {}
