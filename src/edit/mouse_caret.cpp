/*
 * Mouse caret placement: maps a click on the expression line to a caret
 * position, with the same MeasureText widths that place the caret on screen.
 */
#include "edit/mouse_caret.h"

#include "raylib.h"

#include <cstring>

namespace {

// The boundary a click at clickX (along the text) belongs to: before the first
// character whose right third it does not reach; the end when there is none.
int BoundaryAt(const CalculatorState *state, int clickX)
{
    char prefix[EXPRESSION_CAPACITY + 1];
    std::memset(prefix, 0, sizeof prefix);
    int previousWidth = 0;
    for (int i = 0; i < state->expressionLength; ++i) {
        prefix[i] = state->expression[i];
        const int width = MeasureText(prefix, state->fontSize);
        const int added = width - previousWidth;
        if (clickX < width - added / 3) return i;
        previousWidth = width;
    }
    return state->expressionLength;
}

// A boundary inside a token (or at its start) goes to the token's nearer
// end, the start winning a tie; the first token row with an occurrence there
// decides.
int SnapToToken(const CalculatorState *state, int position)
{
    for (const char *token : state->multiCharTokens) {
        const int length = static_cast<int>(std::strlen(token));
        int start = position - length + 1;
        if (start < 0) start = 0;
        for (int j = start; j <= position && j + length <= state->expressionLength; ++j) {
            if (std::memcmp(state->expression + j, token, static_cast<size_t>(length)) != 0) continue;
            const int end = j + length;
            return position - j <= end - position ? j : end;
        }
    }
    return position;
}

}  // namespace

Rectangle ExpressionLineArea(const CalculatorState *state)
{
    return Rectangle{0.0f, static_cast<float>(state->marginY), static_cast<float>(state->displayWidth),
                     static_cast<float>(state->fontSize)};
}

bool MouseOnExpressionLine(const CalculatorState *state)
{
    const Rectangle line = ExpressionLineArea(state);
    const float x = state->mouse.x;
    const float y = state->mouse.y;
    return x > line.x && x < line.x + line.width && y > line.y && y < line.y + line.height;
}

void PlaceCursorWithMouse(CalculatorState *state)
{
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT) && MouseOnExpressionLine(state)) PlaceCaretAtMouse(state);
}

void PlaceCaretAtMouse(CalculatorState *state)
{
    const int clickX = static_cast<int>((state->mouse.x - static_cast<float>(state->marginX)) +
                                        static_cast<float>(state->scrollOffset));
    state->lastEditTime = GetTime();
    const int position = BoundaryAt(state, clickX);
    // A click past the last character puts the caret at the end, with no snap.
    if (position == state->expressionLength) {
        state->cursor = position;
        return;
    }
    state->cursor = SnapToToken(state, position);
}
