/*
 * The accessible focus, from the panel shown.
 */
#include "a11y_focus.h"

#include "a11y_tree.h"

int FocusNode(const A11yView &view)
{
    if (!view.focused) return -1;
    switch (view.panel) {
    // A theme of -1, or one past the last cell, falls back to the first swatch, so the index given
    // to CellNode stays within the cells.
    case A11Y_PANEL_THEMES: return CellNode(A11Y_PANEL_THEMES, view.theme >= 0 && view.theme < A11Y_CELL_COUNT ? view.theme : 0);
    case A11Y_PANEL_HELP: return CellNode(A11Y_PANEL_HELP, 0);
    default: return NODE_ENTRY_ID;
    }
}
