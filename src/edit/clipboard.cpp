/*
 * Copy and paste with other programs: the result out, a text in at the
 * caret. Our window layer carries the texts through the X selections; against
 * an installed raylib, which has no way to ask for a selection without
 * waiting for it, only the pointer's shape is kept.
 */
#include "edit/clipboard.h"

#include "edit/mouse_caret.h"
#include "edit/paste.h"
#include "raylib.h"

namespace {

bool HasResult(const CalculatorState *state)
{
    return state->resultText[0] != '\0';
}

int PointerShapeAt(const CalculatorState *state)
{
    if (HasResult(state) && MouseOnResultLine(state)) return MOUSE_CURSOR_POINTING_HAND;
    if (MouseOnExpressionLine(state)) return MOUSE_CURSOR_IBEAM;
    return MOUSE_CURSOR_DEFAULT;
}

void ShowPointerShape(CalculatorState *state)
{
    const int shape = PointerShapeAt(state);
    if (shape == state->mouseCursor) return;
    state->mouseCursor = shape;
    SetMouseCursor(shape);
}

#ifdef CALC_LAYER_EXTENSIONS
bool ShiftDown()
{
    return IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
}

void CopyResult(const CalculatorState *state)
{
    if (HasResult(state)) CopyTextToSelections(state->resultText);
}

void ExchangeWithSelections(CalculatorState *state)
{
    const char *pasted = GetPastedText();
    if (pasted != nullptr) PasteText(state, pasted);
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT) && MouseOnResultLine(state)) CopyResult(state);
    if (IsKeyPressed(KEY_COPY)) CopyResult(state);
    if ((IsKeyPressed(KEY_INSERT) && ShiftDown()) || IsKeyPressed(KEY_PASTE)) RequestPaste(PASTE_CLIPBOARD);
    if (IsMouseButtonPressed(MOUSE_BUTTON_MIDDLE) && MouseOnExpressionLine(state)) {
        PlaceCaretAtMouse(state);
        RequestPaste(PASTE_PRIMARY);
    }
}
#endif

}  // namespace

Rectangle ResultLineArea(const CalculatorState *state)
{
    const int panelHeight = static_cast<int>(static_cast<float>(state->screenHeight) * 0.3f);
    const int top = panelHeight - state->fontSize - state->marginY;
    return Rectangle{0.0f, static_cast<float>(top), static_cast<float>(state->displayWidth),
                     static_cast<float>(state->fontSize)};
}

bool MouseOnResultLine(const CalculatorState *state)
{
    const Rectangle line = ResultLineArea(state);
    const float x = state->mouse.x;
    const float y = state->mouse.y;
    return x > line.x && x < line.x + line.width && y > line.y && y < line.y + line.height;
}

void HandleClipboard(CalculatorState *state)
{
#ifdef CALC_LAYER_EXTENSIONS
    ExchangeWithSelections(state);
#endif
    ShowPointerShape(state);
}
