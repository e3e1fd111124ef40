/*
 * Assistive view: the accessible objects' contents and boxes, read from the
 * state as the display and the lower panels have just drawn it, and the
 * comparison of one frame's view with the last. The boxes are the frame's
 * layout record (ui/layout.h), the one the drawing used: the lower grid's
 * cells as drawn, the help page's lines as drawn, the display's two lines,
 * so a magnifier lands where the pixels are.
 */
#include "shell/assistive_view.h"

#include "ui/layout.h"

#include <cstring>

namespace {

A11yBox BoxOf(LayoutBox box)
{
    return A11yBox{box.x, box.y, box.width, box.height};
}

int ThemeInUse(const CalculatorState *state)
{
    const Color background = state->backgroundColor;
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const Color entry = state->palette[i];
        if (entry.r == background.r && entry.g == background.g && entry.b == background.b && entry.a == background.a) {
            return i;
        }
    }
    return -1;
}

int ShownPanel(const CalculatorState *state)
{
    if (state->showThemes) return A11Y_PANEL_THEMES;
    if (state->showHelp) return A11Y_PANEL_HELP;
    return A11Y_PANEL_KEYPAD;
}

// The display's two lines, the lower panel shown, its cells and the help
// page's lines, each as the frame's layout has them drawn.
void TakeBoxes(const CalculatorState *state, A11yView *view)
{
    const FrameLayout layout = LayOutFrame(state);
    view->entry = BoxOf(layout.display.expressionLine);
    view->status = BoxOf(layout.display.resultLine);
    const HelpLayout &help = layout.help;
    view->lower = state->showHelp ? A11yBox{0, help.top, layout.screenWidth, help.areaHeight} : BoxOf(layout.grid.area);
    for (int i = 0; i < GRID_CELL_COUNT; ++i) view->cells[i] = BoxOf(layout.grid.boxes[i]);
    for (int i = 0; i < HELP_LINE_COUNT; ++i) view->helpLines[i] = BoxOf(help.lines[i]);
}

bool SameBox(const A11yBox &a, const A11yBox &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameBoxes(const A11yView &a, const A11yView &b)
{
    if (a.windowWidth != b.windowWidth || a.windowHeight != b.windowHeight) return false;
    if (!SameBox(a.entry, b.entry) || !SameBox(a.status, b.status) || !SameBox(a.lower, b.lower)) return false;
    return a.scrollOffset == b.scrollOffset && a.fontSize == b.fontSize && a.marginX == b.marginX;
}

}  // namespace

void TakeAssistiveView(const CalculatorState *state, bool focused, A11yView *view)
{
    static_assert(int{A11Y_PANEL_KEYPAD} == int{LOWER_PANEL_KEYPAD} && int{A11Y_PANEL_THEMES} == int{LOWER_PANEL_THEMES} &&
                  int{A11Y_PANEL_HELP} == int{LOWER_PANEL_HELP});
    static_assert(A11Y_EXPRESSION_SIZE == EXPRESSION_CAPACITY + 1 && A11Y_RESULT_SIZE == RESULT_TEXT_SIZE &&
                  A11Y_CELL_COUNT == GRID_CELL_COUNT && A11Y_HELP_LINE_COUNT == HELP_LINE_COUNT &&
                  A11Y_LABEL_SIZE == BUTTON_LABEL_SIZE && A11Y_HELP_LINE_SIZE == HELP_LINE_SIZE);
    view->windowWidth = state->screenWidth;
    view->windowHeight = state->screenHeight;
    std::memcpy(view->expression, state->expression, static_cast<size_t>(state->expressionLength) + 1);
    view->expressionLength = state->expressionLength;
    view->caret = state->cursor;
    view->fontSize = state->fontSize;
    view->marginX = state->marginX;
    view->marginY = state->marginY;
    view->scrollOffset = state->scrollOffset;
    std::memcpy(view->result, state->resultText, sizeof view->result);
    view->result[A11Y_RESULT_SIZE - 1] = '\0';
    view->panel = ShownPanel(state);
    view->theme = ThemeInUse(state);
    view->focused = focused;
    TakeBoxes(state, view);
    std::memcpy(view->labels, state->buttonLabels, sizeof view->labels);
    std::memcpy(view->helpText, state->helpLines, sizeof view->helpText);
}

bool CompareAssistiveViews(const A11yView &before, const A11yView &after, A11yChanges *changes)
{
    *changes = A11yChanges{};
    // The edit as one replaced stretch: what lies between the common start and the common end.
    int common = 0;
    const int shorter = before.expressionLength < after.expressionLength ? before.expressionLength : after.expressionLength;
    while (common < shorter && before.expression[common] == after.expression[common]) ++common;
    int tail = 0;
    while (tail < shorter - common &&
           before.expression[before.expressionLength - 1 - tail] == after.expression[after.expressionLength - 1 - tail]) {
        ++tail;
    }
    changes->deletedAt = changes->insertedAt = common;
    changes->deletedLength = before.expressionLength - common - tail;
    changes->insertedLength = after.expressionLength - common - tail;
    changes->textChanged = changes->deletedLength > 0 || changes->insertedLength > 0;
    changes->caretMoved = before.caret != after.caret;
    changes->resultChanged = std::strcmp(before.result, after.result) != 0;
    changes->panelChanged = before.panel != after.panel;
    changes->themeChanged = before.theme != after.theme;
    changes->focusChanged = before.focused != after.focused;
    changes->boxesChanged = !SameBoxes(before, after);
    return changes->textChanged || changes->caretMoved || changes->resultChanged || changes->panelChanged ||
           changes->themeChanged || changes->focusChanged || changes->boxesChanged;
}

bool ExpressionCharacterBox(const A11yView &view, int offset, A11yBox *box)
{
    if (offset < 0 || offset >= view.expressionLength) return false;
    char prefix[EXPRESSION_CAPACITY + 1];
    std::memcpy(prefix, view.expression, static_cast<size_t>(offset) + 1);
    // Each character starts one letter spacing after the text before it ends.
    const int spacing = LetterSpacing(view.fontSize);
    prefix[offset] = '\0';
    const int left = MeasureText(prefix, view.fontSize) + spacing;
    prefix[offset] = view.expression[offset];
    prefix[offset + 1] = '\0';
    const int right = MeasureText(prefix, view.fontSize) + spacing;
    box->x = view.marginX - view.scrollOffset + left;
    box->y = view.marginY;
    box->width = right - left;
    box->height = view.fontSize;
    return true;
}
